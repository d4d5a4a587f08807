#include "platform/QtRuntime.h"

#include <QApplication>

#include <clocale>

namespace platform {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int storedArgc = 1;
char programName[] = "kalvento";
char* storedArgv[] = {programName, nullptr};

} // namespace

void EnsureQtApplication(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        new QApplication(argc, argv);
    }
    // QApplication adopts the user's locale; numbers must not follow it.
    std::setlocale(LC_NUMERIC, "C");
}

void EnsureQtApplication() {
    EnsureQtApplication(storedArgc, storedArgv);
}

} // namespace platform
