/*
 * Cuts a text into name and pattern pairs, taking the separator from the text itself.
 */
#include "ui/FileTypeList.h"

#include <string>

std::vector<platform::FileType> FileTypeList(std::string_view text) {
    std::vector<platform::FileType> types;
    if (text.empty()) {
        return types;
    }
    const char end = text.back();
    std::size_t nameStart = 0;
    while (nameStart < text.size()) {
        const std::size_t nameEnd = text.find(end, nameStart);
        const std::size_t patternEnd =
            nameEnd == std::string_view::npos ? nameEnd : text.find(end, nameEnd + 1);
        // Stops at an incomplete pair. The second search is skipped when the first fails, because
        // npos + 1 would wrap to 0 and search from the beginning again.
        if (patternEnd == std::string_view::npos) {
            break;
        }
        types.push_back({std::string(text.substr(nameStart, nameEnd - nameStart)),
                         std::string(text.substr(nameEnd + 1, patternEnd - nameEnd - 1))});
        nameStart = patternEnd + 1;
    }
    return types;
}
