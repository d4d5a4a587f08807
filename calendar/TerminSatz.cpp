/*
 * Cuts an appointment's texts to their limits and keeps the notes' block count in step with them.
 */
#include "calendar/TerminSatz.h"

#include <algorithm>
#include <cstring>

void TerminSatz::SetNotes(std::string_view text) {
    notes.assign(text.substr(0, std::min(text.size(), kMaxNotesLength)));
    notesBlocks = BlocksFor(notes.size());
}

void TerminSatz::SetShortDescription(std::string_view text) {
    const std::size_t length = std::min(text.size(), kShortDescriptionSize - 1);
    std::memset(shortDescription, 0, sizeof shortDescription);
    std::memcpy(shortDescription, text.data(), length);
}

std::uint8_t TerminSatz::BlocksFor(std::size_t notesLength) {
    if (notesLength <= kInlineNotesLength) {
        return 0;
    }
    // 167 characters need 1 block, 256 already need 2; the longest notes allowed come to exactly
    // 255.
    return static_cast<std::uint8_t>(std::min<std::size_t>(notesLength / kNotesBlockUnit + 1, 255));
}
