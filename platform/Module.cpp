/*
 * Loads a shared object and serves the resources held in an ELF note inside it. Load opens the
 * file, ResourceNoteOf finds the object's mapped image through dl_iterate_phdr, FindNote picks the
 * note out of a PT_NOTE segment, and ResourceDirectory parses its descriptor. Lookups afterwards
 * go to that directory, while the module keeps the library open until it is destroyed.
 */
#include "platform/Module.h"

#include "platform/ResourceDirectory.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint32_t kNoteType = 0x4B56;
// The explicit length keeps the terminating NUL, which ELF counts in a note's name size.
constexpr std::string_view kNoteOwner{"Kalvento\0", 9};

// Carries the wanted object into the dl_iterate_phdr callback and the descriptor back out.
struct NoteSearch {
    ElfW(Addr) base = 0;
    const char* name = nullptr;
    std::span<const std::byte> found;
};

// Rounds up to a multiple of alignment: 9 with alignment 4 gives 12, and 12 stays 12.
std::size_t Padded(std::size_t size, std::size_t alignment) {
    return (size + alignment - 1) / alignment * alignment;
}

// The descriptor of our note in one PT_NOTE segment; every size is checked against the segment.
std::span<const std::byte> FindNote(std::span<const std::byte> segment, std::size_t alignment) {
    std::size_t position = 0;
    // The subtraction cannot wrap, since position only advances by sizes checked against what
    // remains. The 12 bytes are the note header: name size, descriptor size and type.
    while (segment.size() - position >= 12) {
        std::uint32_t header[3];
        std::memcpy(header, segment.data() + position, sizeof header);
        const std::size_t rest = segment.size() - position - 12;
        const std::size_t nameSize = Padded(header[0], alignment);
        // The name is checked first so that rest - nameSize cannot wrap. A note that overruns the
        // segment ends the search with nothing.
        if (nameSize > rest || Padded(header[1], alignment) > rest - nameSize) {
            return {};
        }
        const auto name = segment.subspan(position + 12, header[0]);
        const auto descriptor = segment.subspan(position + 12 + nameSize, header[1]);
        if (header[2] == kNoteType &&
            std::string_view(reinterpret_cast<const char*>(name.data()), name.size()) == kNoteOwner) {
            return descriptor;
        }
        position += 12 + nameSize + Padded(header[1], alignment);
    }
    return {};
}

int SearchLoadedObject(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<NoteSearch*>(data);
    // Returning 0 makes dl_iterate_phdr go on to the next object; the 1 at the end stops it,
    // whether or not a note was found.
    if (info->dlpi_addr != search->base || info->dlpi_name == nullptr ||
        std::strcmp(info->dlpi_name, search->name) != 0) {
        return 0;
    }
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) {
            continue;
        }
        // p_vaddr is relative to the load base, so the base is added to reach the mapped bytes.
        const auto* start = reinterpret_cast<const std::byte*>(info->dlpi_addr + header.p_vaddr);
        const std::size_t alignment = header.p_align == 8 ? 8 : 4;
        search->found = FindNote({start, static_cast<std::size_t>(header.p_memsz)}, alignment);
        if (!search->found.empty()) {
            break;
        }
    }
    return 1;
}

std::span<const std::byte> ResourceNoteOf(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return {};
    }
    NoteSearch search{map->l_addr, map->l_name, {}};
    dl_iterate_phdr(SearchLoadedObject, &search);
    return search.found;
}

} // namespace

Module::Module(std::string path, void* handle, std::unique_ptr<ResourceDirectory> resources)
    : path_(std::move(path)), handle_(handle), resources_(std::move(resources)) {}

Module::~Module() {
    dlclose(handle_);
}

std::unique_ptr<Module> Module::Load(const std::string& absolutePath) {
    // dlopen searches the library path for a name without a slash; requiring a leading one rules
    // that out. The empty test must come first, as front() needs a character.
    if (absolutePath.empty() || absolutePath.front() != '/') {
        return nullptr;
    }
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    // The note lies in the library's mapping, so it is parsed while the handle is open. Without a
    // usable directory no Module takes over the handle, and it is closed here.
    auto directory = ResourceDirectory::Parse(ResourceNoteOf(handle));
    if (!directory) {
        dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<Module>(
        new Module(absolutePath, handle, std::make_unique<ResourceDirectory>(std::move(*directory))));
}

std::string Module::LoadString(unsigned id) const {
    const auto text = FindResource(ResourceType::String, id);
    if (!text) {
        return {};
    }
    // The length comes from the resource, not from a terminating NUL.
    return std::string(reinterpret_cast<const char*>(text->data()), text->size());
}

int Module::LoadString(unsigned id, char* buffer, int size) const {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string text = LoadString(id);
    // One byte is kept for the NUL: a 5-byte text with size 5 copies 4 bytes and returns 4.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::vector<unsigned> Module::ResourceIds(ResourceType type) const {
    return resources_->Ids(type);
}

std::optional<std::span<const std::byte>> Module::FindResource(ResourceType type, unsigned id) const {
    return resources_->Find(type, id);
}

std::optional<std::span<const std::byte>> Module::FindResource(ResourceType type,
                                                               std::string_view name) const {
    return resources_->Find(type, name);
}

} // namespace platform
