#include "tests/language/LanguagePaths.h"

#include <filesystem>

namespace languagetests {

// The test programs are built into the same directory as the libraries.
std::string BuiltLibrary(const std::string& fileName) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / fileName).string();
}

} // namespace languagetests
