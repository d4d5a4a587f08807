/*
 * Brings the program up and down around its language library. The library's tag sets the date
 * conventions and is checked for the version; the lock file decides whether the question about a
 * second instance comes up. The application runs when these checks pass, and the exit code stays 0
 * otherwise. Both language pointers are set before the first text is loaded and cleared after the
 * windows are gone.
 */
#include "ui/Startup.h"

#include "calendar/Benutzer.h"
#include "calendar/LangText.h"
#include "calendar/ProductCaption.h"
#include "language/ResourceIds.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/Paths.h"
#include "ui/ClsApplication.h"
#include "ui/ProgramDataFileHost.h"
#include "ui/StartupGlobals.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char LANG_REQUIRED_VERSION[] = "608";
constexpr char kLibraryName[] = "KALVLANG.DLL";
constexpr char kLoadFailure[] =
    "Error on loading KALVLANG.DLL.\nIt has to be in the same directory as KALVENTO.EXE.";
constexpr unsigned kQuestion = platform::MB_YESNO | platform::MB_ICONEXCLAMATION;

void SetShortDateFormat(const char* format) {
    std::strncpy(CurrentUser.shortDateFormat, format, sizeof CurrentUser.shortDateFormat - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    CurrentUser.shortDateFormat[sizeof CurrentUser.shortDateFormat - 1] = '\0';
}

bool UserAgrees(unsigned textNumber) {
    return platform::ShowMessageBox(platform::kNoWindow, LoadLangText(textNumber), kProductCaption,
                                    kQuestion) == platform::IDYES;
}

// No other instance runs, or the user wants a second one all the same.
bool MayRunBesideOthers(const platform::InstanceLock& lock) {
    // With the lock held the question is skipped.
    return lock.Held() || UserAgrees(IDS_ALREADY_RUNNING);
}

std::vector<std::string> CommandLineFiles(int argc, char** argv) {
    std::vector<std::string> names;
    for (int index = 1; index < argc; ++index) {
        names.emplace_back(argv[index]);
    }
    return names;
}

} // namespace

void ApplyLanguageTag(std::string_view tag) {
    // front() needs a non-empty tag; an empty one takes the English branch.
    if (!tag.empty() && tag.front() == 'G') {
        LanguageCode = 407;
        CurrentUser.dateSeparator = '.';
        SetShortDateFormat("dd.MM.yy");
    } else {
        LanguageCode = 409;
        CurrentUser.dateSeparator = '/';
        SetShortDateFormat("MM.dd.yy");
    }
}

bool IsRequiredLanguageVersion(std::string_view tag) {
    return tag.find(LANG_REQUIRED_VERSION) != std::string_view::npos;
}

int OwlMain(int argc, char** argv, FrameDataFiles& files) {
    // Constructed first and so destroyed last, it takes the reports of the whole run.
    const ProgramDataFileHost reports;
    auto application = std::make_unique<ClsApplication>(files);
    std::unique_ptr<platform::Module> library =
        platform::Module::Load(platform::JoinPath(platform::ProgramDirectory(), kLibraryName));
    if (!library) {
        // The text is a constant because the language texts come from the library that just failed
        // to load.
        platform::ShowMessageBox(platform::kNoWindow, kLoadFailure, kProductCaption,
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    LangInstance = library.get();
    LangModule = library.get();
    const std::string tag = LoadLangText(IDS_LANGUAGE_TAG);
    ApplyLanguageTag(tag);

    int exitCode = 0;
    // Stays in scope until the function returns, so it outlives the application.
    const platform::InstanceLock lock(platform::JoinPath(platform::WindowsDirectory(), "kalvento.lock"));
    if (MayRunBesideOthers(lock) &&
        (IsRequiredLanguageVersion(tag) || !UserAgrees(IDS_WRONG_LANGUAGE_VERSION))) {
        application->SetCommandLineFiles(CommandLineFiles(argc, argv));
        exitCode = application->Run();
    }

    // The windows go before the library whose texts and menu they use.
    application.reset();
    LangModule = nullptr;
    LangInstance = nullptr;
    return exitCode;
}
