#pragma once

#include "platform/DialogItems.h"
#include "platform/DialogTemplate.h"
#include "platform/Module.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Notification codes that controls send to their dialog.
constexpr unsigned BN_CLICKED = 0;
constexpr unsigned EN_SETFOCUS = 0x0100;
constexpr unsigned EN_KILLFOCUS = 0x0200;
constexpr unsigned EN_CHANGE = 0x0300;
constexpr unsigned LBN_SELCHANGE = 1;
constexpr unsigned LBN_DBLCLK = 2;
constexpr unsigned LBN_SETFOCUS = 4;
constexpr unsigned LBN_KILLFOCUS = 5;
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned CBN_SETFOCUS = 3;
constexpr unsigned CBN_KILLFOCUS = 4;
constexpr unsigned CBN_EDITCHANGE = 5;
constexpr unsigned CBN_DROPDOWN = 7;
constexpr unsigned CBN_SELENDOK = 9;

constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;
constexpr int BF_UNCHECKED = 0;
constexpr int BF_CHECKED = 1;

// A dialog built from a template of a module: real controls placed by dialog units of the template's font
// and reached by id, with the behaviour of the system's dialogs. Texts are Windows-1252 bytes.
//
// Buttons send BN_CLICKED as a command of their id: a handler set with OnCommand runs, else IDOK runs
// CmOk and IDCANCEL CmCancel. Escape and the close box send IDCANCEL; Enter presses the focused push
// button, else the default button, else sends IDOK. Other notifications go to handlers set with OnNotify.
// The program's own changes notify as the system's controls do: setting an edit's text sends EN_CHANGE;
// setting a check state or a selection sends nothing.
class Dialog : public Window, public DialogItems {
public:
    Dialog(Window* parent, const Module& module, unsigned templateId);
    ~Dialog() override;

    unsigned TemplateId() const { return templateId_; }

    // Runs the dialog modally in a nested event loop (timers and posted messages keep arriving) and returns
    // the result passed to EndDialog; -1 when the dialog cannot be built (see Error). While a ModalDriver is
    // installed, the driver works the dialog instead of a user.
    int Execute();
    // Shows the dialog modeless; false when it cannot be built.
    bool Create();
    // Ends the dialog with this result: a modal run returns it, a modeless dialog is hidden.
    void EndDialog(int result);
    bool IsRunning() const { return running_; }
    int Result() const { return result_; }
    // The template, once the dialog is built.
    const DialogTemplate* Template() const;
    // Why the dialog could not be built; empty when it could.
    const std::string& Error() const { return error_; }

    // Defaults: CmOk ends the dialog with IDOK when CanClose agrees; CmCancel ends it with IDCANCEL.
    virtual void CmOk();
    virtual void CmCancel();
    bool RouteCommand(unsigned id) override;

    // Controls by id. An id the dialog lacks gives an empty or failed result and changes nothing.
    bool HasItem(int id) const;
    std::string GetItemText(int id, int maxChars) const override;
    void SetItemText(int id, std::string_view text) override;
    void SetItemTextLimit(int id, int limit);
    // Puts text in place of an edit's selection, at its caret when nothing is selected; it reports EN_CHANGE.
    void ReplaceSelection(int id, std::string_view text);
    // Off: the control is not redrawn while the program fills it; on again repaints it.
    void SetItemRedraw(int id, bool redraw);
    int GetCheck(int id) const;
    void SetCheck(int id, int state);
    // Checks checkedId and clears every other radio button whose id lies from firstId to lastId.
    void CheckRadioButton(int firstId, int lastId, int checkedId);
    void EnableItem(int id, bool enabled);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool visible);
    bool IsItemVisible(int id) const;
    void SetFocusItem(int id);
    int FocusedItem() const;

    // List boxes and combo boxes. Indexes count from 0; LB_ERR (-1) for none or a bad index.
    // In dictionary order (umlauts with their base letter) when the control has the sort style.
    int AddString(int id, std::string_view text);
    int InsertString(int id, int index, std::string_view text); // index -1 appends
    int DeleteString(int id, int index);
    void ClearList(int id);
    int GetCount(int id) const;
    std::string GetString(int id, int index) const;
    int GetSelIndex(int id) const;
    int SetSelIndex(int id, int index); // -1 clears the selection
    // The first item from after start that begins with prefix (case-insensitive), wrapping; -1 for none.
    int FindString(int id, int start, std::string_view prefix) const;
    std::intptr_t GetItemData(int id, int index) const;
    bool SetItemData(int id, int index, std::intptr_t data);
    // Tab stops of a list box with the usetabstops style, in dialog units.
    void SetTabStops(int id, const std::vector<int>& stops);

    // What a user does, for the modal driver and tests: each notifies as the user's action would.
    void ClickItem(int id);
    void TypeItemText(int id, std::string_view text);
    void ChooseItem(int id, int index); // a combo box then reports CBN_SELCHANGE and CBN_SELENDOK
    void RightClickItem(int id, Point inItem);
    void DoubleClickItem(int id, int index);
    void PressEnter();
    void PressEscape();

    // The control's place in pixels of the client area.
    Rect ItemRect(int id) const;
    // The control shows its text in this font instead of the dialog's.
    void SetItemFont(int id, const FontSpec& font);

    // An owner-drawn button is painted by the program, on the control's own device context with the
    // control's client rectangle; until a painter is set it shows nothing. A click on it sends BN_CLICKED.
    using ItemPainter = std::function<void(DeviceContext& dc, const Rect& area)>;
    void SetItemPainter(int id, ItemPainter painter);
    void InvalidateItem(int id);

    // A right mouse click on the control, with the point on the screen; the control then handles it as usual.
    using RightClickHandler = std::function<void(Point screen)>;
    void OnItemRightClick(int id, RightClickHandler handler);
    // Places the dialog's top-left corner at a point of the screen, keeping its size.
    void MoveTo(Point screen);

    // The layer's widgets behind the dialog.
    struct Native;

protected:
    using NotifyHandler = std::function<void()>;
    void OnNotify(int id, unsigned code, NotifyHandler handler);

private:
    QWidget* MakeWidget() override;
    bool Build();
    void Notify(int id, unsigned code);
    friend struct DialogNotifier;

    unsigned templateId_;
    const Module& module_;
    std::unique_ptr<Native> dialog_;
    std::map<std::pair<int, unsigned>, NotifyHandler> notifications_;
    std::string error_;
    int result_ = 0;
    bool running_ = false;
};

// The dialog base units of the system font in pixels: the average character width and the height.
Size DialogBaseUnits();

} // namespace platform
