#include "platform/QtRuntime.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

namespace platform {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int storedArgc = 1;
char programName[] = "kalvento";
char* storedArgv[] = {programName, nullptr};

// The texts of Qt's own widgets (the file dialogs' columns and buttons) in German, where Qt's
// translations are installed.
void InstallGermanQtTexts(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

} // namespace

void EnsureQtApplication(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        InstallGermanQtTexts(*new QApplication(argc, argv));
    }
    // QApplication adopts the user's locale; numbers must not follow it.
    std::setlocale(LC_NUMERIC, "C");
}

void EnsureQtApplication() {
    EnsureQtApplication(storedArgc, storedArgv);
}

} // namespace platform
