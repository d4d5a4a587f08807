#pragma once

#include <string>
#include <string_view>

namespace platform {

// The controls of a dialog reached by id; texts are Windows-1252 bytes.
class DialogItems {
public:
    virtual ~DialogItems() = default;
    // The control's text cut to maxChars bytes; empty for an unknown id.
    virtual std::string GetItemText(int id, int maxChars) const = 0;
    virtual void SetItemText(int id, std::string_view text) = 0;
};

} // namespace platform
