/*
 * Ties the surroundings of a test to the lifetime of objects: constructors change environment
 * variables, the locale or the platform layer's test settings, and destructors undo it. The
 * directory guards hold a TempDir as a member, so their setting is undone before the directory is
 * deleted. Guards that restore a previous value must end in reverse order of creation, as locals
 * do. PrivateHome restores nothing and has to outlive whatever uses its variables.
 */
#include "tests/support/TestGuards.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace testsupport {

namespace {

std::string MakeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalv-test-XXXXXX").string();
    // mkdtemp writes the final name over the Xs, so it needs a buffer it may change, with the
    // closing zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary directory";
        return std::string();
    }
    return std::string(buffer.data());
}

} // namespace

TempDir::TempDir() : path_(MakeTemporaryDirectory()) {}

TempDir::~TempDir() {
    if (path_.empty()) {
        return;
    }
    // A test may have made files read-only; make them removable again first.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A directory gets its rights before increment descends into it. Error codes replace
        // exceptions, which must not leave a destructor.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    std::filesystem::remove_all(path_, error);
}

std::string TempDir::File(const std::string& name) const {
    return path_ + "/" + name;
}

PrivateHome::PrivateHome() {
    const std::string config = home_.File(".config");
    std::filesystem::create_directories(config);
    setenv("HOME", home_.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", home_.File(".local/share").c_str(), 1);
    setenv("KALVENTO_WINDIR", (config + "/kalvento").c_str(), 1);
}

WindowsDirectoryGuard::WindowsDirectoryGuard() {
    if (const char* value = std::getenv("KALVENTO_WINDIR")) {
        // Copied before setenv, which may invalidate the pointer; if the variable was unset,
        // previous_ stays empty and the destructor unsets it again.
        previous_ = value;
    }
    setenv("KALVENTO_WINDIR", directory_.Path().c_str(), 1);
}

WindowsDirectoryGuard::~WindowsDirectoryGuard() {
    if (previous_) {
        setenv("KALVENTO_WINDIR", previous_->c_str(), 1);
    } else {
        unsetenv("KALVENTO_WINDIR");
    }
}

ClockGuard::ClockGuard(const platform::LocalTime& time) {
    Set(time);
}

ClockGuard::ClockGuard(int year, int month, int day, int hour, int minute, int second)
    : ClockGuard(platform::LocalTime{year, month, day, hour, minute, second}) {}

ClockGuard::~ClockGuard() {
    platform::ResetClockForTests();
}

void ClockGuard::Set(const platform::LocalTime& time) {
    platform::SetClockForTests(time);
}

// own_ is declared before path_, so the directory exists when path_ is initialised. The other
// constructor leaves own_ empty, and the caller's directory is not deleted.
ProgramDirectoryGuard::ProgramDirectoryGuard() : own_(std::in_place), path_(own_->Path()) {
    platform::SetProgramDirectoryForTests(path_);
}

ProgramDirectoryGuard::ProgramDirectoryGuard(const std::string& directory) : path_(directory) {
    platform::SetProgramDirectoryForTests(path_);
}

ProgramDirectoryGuard::~ProgramDirectoryGuard() {
    platform::SetProgramDirectoryForTests(std::string());
}

GermanNumericLocaleGuard::GermanNumericLocaleGuard() {
    if (const char* current = std::setlocale(LC_NUMERIC, nullptr)) {
        previous_ = current;
    }
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro", "German"}) {
        // For a locale that is not installed this returns null and changes nothing, so the next
        // spelling can be tried.
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            active_ = true;
            return;
        }
    }
}

GermanNumericLocaleGuard::~GermanNumericLocaleGuard() {
    std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
}

StrictMessageBoxScript::~StrictMessageBoxScript() {
    for (const std::string& failure : Failures()) {
        ADD_FAILURE() << "message box script: " << failure;
    }
}

std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, with no failure reported.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, since writing to an unopened stream sets its error state.
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
    }
}

} // namespace testsupport
