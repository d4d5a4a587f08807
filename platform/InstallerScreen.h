#pragma once

#include "platform/NestedSeam.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RowColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RowColour&) const = default;
};

// The backdrop's colour of pixel row y in a client area of the given height: yellow at the top, through
// orange and purple to dark blue at the bottom.
RowColour InstallerRowColour(int y, int height);

struct FolderChoice {
    std::string folder; // Windows-1252
    std::string group;
};

// The installer's window: a frameless window over two thirds of the screen that shows the product title
// and the file being installed. Texts are Windows-1252.
class InstallerScreen {
public:
    explicit InstallerScreen(std::string_view title);
    ~InstallerScreen();
    InstallerScreen(const InstallerScreen&) = delete;
    InstallerScreen& operator=(const InstallerScreen&) = delete;

    // Shows the text (empty: none) and repaints at once the band it stands in.
    void SetStatusText(std::string_view text);
    void SetBusy(bool busy);
    // The modal dialog, centred over the window, that asks for the folder and the program group, proposing
    // the given texts (cut to 127 and 31 characters). accept gets the texts when "Installation starten" is
    // pressed and true closes the dialog; confirmQuit is asked on "Setup beenden" and true closes it. True
    // when closed to install.
    bool RunFolderDialog(const FolderChoice& proposal, const std::function<bool(const FolderChoice&)>& accept,
                         const std::function<bool()>& confirmQuit, FolderChoice& chosen);

private:
    struct Widget;
    std::unique_ptr<Widget> widget_;
};

// Test seam: while an instance lives, the folder dialog is not shown; its buttons are pressed as listed.
class FolderDialogScript : public NestedSeam<FolderDialogScript> {
public:
    enum class Button { Start, Quit };
    struct Press {
        Button button;
        FolderChoice typed;
    };

    void Start(std::string folder, std::string group) {
        presses_.push_back({Button::Start, {folder, group}});
    }
    void Quit() { presses_.push_back({Button::Quit, {}}); }
    // What the dialog proposed each time it opened.
    const std::vector<FolderChoice>& Proposals() const { return proposals_; }
    // Presses left over, or a dialog that stayed open after the last press.
    std::vector<std::string> Failures() const;

    bool Play(const FolderChoice& proposal, const std::function<bool(const FolderChoice&)>& accept,
              const std::function<bool()>& confirmQuit, FolderChoice& chosen);

private:
    std::deque<Press> presses_;
    std::vector<FolderChoice> proposals_;
    std::vector<std::string> failures_;
};

} // namespace platform
