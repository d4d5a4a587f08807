// Any bytes as SETUP.INF: reading it and its file list must neither crash nor hang, and every name the
// installer accepts must stay inside the folder it is joined to.

#include "setup/SetupInf.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One file per fuzzing process, removed when the process ends.
struct FuzzFile {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz_setup_inf_" + std::to_string(getpid()) + ".INF"))
            .string();
    ~FuzzFile() { std::remove(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzFile fuzzFile;
    const std::string& path = fuzzFile.path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const SetupInf inf = SetupInf::Read(path);
    if (inf.title.size() > kTitleLength || inf.defaultDir.size() > kFolderLength ||
        inf.defaultGroup.size() > kGroupLength) {
        __builtin_trap();
    }
    for (int n = 1; const std::optional<std::string> line = inf.FileLine(n); ++n) {
        const FileEntry entry = SplitFileLine(*line);
        if (IsPlainFileName(entry.name)) {
            const std::filesystem::path joined = std::filesystem::path("/target") / entry.name;
            if (joined.parent_path() != "/target" || joined.filename() == "..") {
                __builtin_trap();
            }
        }
    }
    return 0;
}
