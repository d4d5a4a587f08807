#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ResourceType : std::uint16_t {
    Cursor = 1,
    Bitmap = 2,
    Icon = 3,
    Menu = 4,
    Dialog = 5,
    String = 6,
    Accelerator = 9,
};

class ResourceDirectory;

// A resource library (a shared object holding only resources), loaded by absolute path, never through
// the loader's search path.
class Module {
public:
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // nullptr when the file is missing, is no shared object or holds no resources of ours.
    static std::unique_ptr<Module> Load(const std::string& absolutePath);

    // Copies text id as Windows-1252 bytes, cut to size - 1 and NUL-terminated; returns its length.
    // A text the library lacks gives an empty text and 0.
    int LoadString(unsigned id, char* buffer, int size) const;
    std::string LoadString(unsigned id) const;

    std::optional<std::span<const std::byte>> FindResource(ResourceType type, unsigned id) const;
    std::optional<std::span<const std::byte>> FindResource(ResourceType type, std::string_view name) const;

    // The numeric ids of the resources of one type, in increasing order.
    std::vector<unsigned> ResourceIds(ResourceType type) const;

    const std::string& Path() const { return path_; }

private:
    Module(std::string path, void* handle, std::unique_ptr<ResourceDirectory> resources);
    std::string path_;
    void* handle_;
    std::unique_ptr<ResourceDirectory> resources_;
};

} // namespace platform
