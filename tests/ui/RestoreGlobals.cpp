/*
 * Static initialisation installs the restore of UiGlobals before main runs tests.
 */
#include "tests/support/RestoreAfterEachTest.h"
#include "tests/ui/UiGlobals.h"

namespace {

const bool restored = testsupport::RestoreAfterEachTest<UiGlobals>::Install();

} // namespace
