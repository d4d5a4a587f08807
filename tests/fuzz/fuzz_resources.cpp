// Every reader of a language library's resources, fed arbitrary bytes: never a crash or an overrun.
#include "platform/DialogTemplate.h"
#include "platform/Menu.h"
#include "platform/ResourceDirectory.h"
#include "platform/ResourcePictures.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Runs the bytes through the decoders by two routes. If they parse as a directory, its dialog and
// menu entries go to both decoders whatever their type, so each decoder also meets data meant for
// the other. The raw bytes then go straight to the four decoders, which needs no valid directory.
// Results are ignored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    if (const auto directory = platform::ResourceDirectory::Parse(bytes)) {
        for (const auto type : {platform::ResourceType::Dialog, platform::ResourceType::Menu}) {
            for (const unsigned id : directory->Ids(type)) {
                if (const auto resource = directory->Find(type, id)) {
                    platform::DecodeDialogTemplate(*resource);
                    platform::DecodeMenu(*resource);
                }
            }
        }
    }
    platform::DecodeDialogTemplate(bytes);
    platform::DecodeMenu(bytes);
    platform::DecodeCursor(bytes);
    platform::DecodeIcon(bytes);
    return 0;
}
