/*
 * Runs Install during static initialisation, so no test calls it.
 */
#include "tests/calendar/CalendarGlobals.h"
#include "tests/support/RestoreAfterEachTest.h"

namespace {

const bool restored = testsupport::RestoreAfterEachTest<CalendarGlobals>::Install();

} // namespace
