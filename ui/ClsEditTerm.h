#pragma once

#include "platform/EditControl.h"

#include <string_view>

// Posted by the in-place editor to its parent: wParam 13 (Enter: keep the text) or 27 (Escape: discard it).
constexpr unsigned UM_EDIT_DONE = 1424;
constexpr unsigned kInPlaceEditorId = 222;

// The one-line editor in which an appointment is typed over its line in the calendar window.
class ClsEditTerm : public platform::EditControl {
public:
    ClsEditTerm(platform::Window* parent, std::string_view text, const platform::Rect& frame)
        : platform::EditControl(parent, kInPlaceEditorId, text, frame) {}

    // Enter and Escape end the editing; the parent closes the editor later, outside this key's handling.
    bool EvChar(unsigned character) override;
};
