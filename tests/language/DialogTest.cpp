/*
 * Builds dialogs from the templates in TESTLANG.DLL, works them through calls and Qt key events,
 * and compares the resulting state, notifications and results. RecordingDialog is the base of the
 * other test dialogs and logs watched notifications in events, which tests clear between steps.
 * Create leaves a dialog running modeless, so a test can act on it directly; Execute blocks in a
 * nested loop, so there the ending must come from a posted message, a timer, SetupWindow or a
 * ModalDriver script. The last test changes the bytes of a template and decodes them without a
 * dialog.
 */
#include "tests/language/LanguagePaths.h"

#include "platform/DeviceContext.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ModalDriver.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Template 100 of the test library holds one control of every kind; 101 is a caption-less popup.
constexpr unsigned kAllKinds = 100;
// These ids repeat the numbers in template 100 and must change together with it. The three radio
// buttons are numbered in a row because CheckRadioButton is given the first and last id of the
// group.
constexpr int kStatic = 10, kNoPrefix = 11, kFrame = 14, kGroupBox = 16;
constexpr int kAutoRadio1 = 17, kAutoRadio2 = 18, kPlainRadio = 19;
constexpr int kLimitedEdit = 20, kMultiline = 21, kPassword = 22;
constexpr int kAutoCheck = 23, kPlainCheck = 24, kList = 25, kDropList = 26, kDropEdit = 27;
constexpr int kDisabledButton = 29, kHiddenButton = 30;

// The library is loaded on first use and stays loaded until the process ends, so a reference to it
// may be kept by every dialog here. It must have been built beside the test program.
const Module& TestLibrary() {
    static const auto module = Module::Load(languagetests::BuiltLibrary("TESTLANG.DLL"));
    return *module;
}

// A dialog that records every notification of the controls it watches.
class RecordingDialog : public Dialog {
public:
    // A notification is recorded only for the pairs listed here. Events of another control, such
    // as kPassword, or another code leave no trace, so an empty list says nothing about them.
    explicit RecordingDialog(unsigned id = kAllKinds) : Dialog(nullptr, TestLibrary(), id) {
        for (const auto& watched : std::vector<std::pair<int, unsigned>>{
                 {kLimitedEdit, EN_CHANGE},
                 {kMultiline, EN_CHANGE},
                 {kAutoCheck, BN_CLICKED},
                 {kPlainCheck, BN_CLICKED},
                 {kAutoRadio1, BN_CLICKED},
                 {kAutoRadio2, BN_CLICKED},
                 {kPlainRadio, BN_CLICKED},
                 {kList, LBN_SELCHANGE},
                 {kList, LBN_DBLCLK},
                 {kDropList, CBN_SELCHANGE},
                 {kDropList, CBN_SELENDOK},
                 {kDropEdit, CBN_EDITCHANGE},
             }) {
            // The pair is captured by value, because the vector it comes from is gone once the
            // constructor's loop ends, long before a notification arrives.
            OnNotify(watched.first, watched.second, [this, watched] { events.push_back(watched); });
        }
    }
    // Setting allowClose to false makes the dialog refuse to end on OK, which the closing tests
    // use.
    bool CanClose() override { return allowClose; }
    void Handle(unsigned id, std::function<void()> handler) { OnCommand(id, std::move(handler)); }
    void Notifies(int id, unsigned code, std::function<void()> handler) {
        OnNotify(id, code, std::move(handler));
    }

    // Entries stay in order of arrival and repeats are kept, so tests can check both the sequence
    // and the number of notifications.
    std::vector<std::pair<int, unsigned>> events;
    bool allowClose = true;
};

TEST(Dialog, BuildsEveryControlOfTheTemplateInsideTheDialog) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create()) << dialog.Error();
    const Rect client = dialog.ClientRect();
    for (const auto& control : dialog.Template()->controls) {
        ASSERT_TRUE(dialog.HasItem(control.id)) << control.id;
        const Rect place = dialog.ItemRect(control.id);
        EXPECT_GE(place.left, 0) << control.id;
        EXPECT_GE(place.top, 0) << control.id;
        EXPECT_LE(place.right, client.right) << control.id;
        EXPECT_LE(place.bottom, client.bottom) << control.id;
    }
    // Dialog units follow the font: the 200-unit-wide dialog is 50 average characters across.
    EXPECT_GT(client.right, 200);
    EXPECT_LT(client.right, 400);
    // The edit starts at unit 110 of 200 and is 12 of 170 units high. With a client width of 300
    // pixels its left edge is expected at 300 * 110 / 200 = 165, and 164 to 166 pass, because
    // units are rounded to whole pixels.
    EXPECT_NEAR(dialog.ItemRect(kLimitedEdit).left, client.right * 110 / 200, 1);
    EXPECT_NEAR(dialog.ItemRect(kLimitedEdit).bottom - dialog.ItemRect(kLimitedEdit).top,
                client.bottom * 12 / 170, 1);
    // The icon keeps its size of 32 by 32 pixels and does not scale with the dialog font as the
    // edit above does.
    const Rect icon = dialog.ItemRect(13);
    EXPECT_EQ(std::pair(icon.right - icon.left, icon.bottom - icon.top), std::pair(32, 32));
    EXPECT_FALSE(dialog.HasItem(-1));
    EXPECT_FALSE(dialog.HasItem(999));
}

TEST(Dialog, StartsControlsAsTheTemplateSays) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 255), "Start");
    // The ampersand that marks the access key stays in the text that is read back, even though it
    // is not drawn as a character.
    EXPECT_EQ(dialog.GetItemText(kStatic, 255), "&Links");
    EXPECT_EQ(dialog.GetItemText(kNoPrefix, 255), "Mitte");
    EXPECT_EQ(dialog.GetItemText(kGroupBox, 255), "Gruppe");
    EXPECT_FALSE(dialog.IsItemEnabled(kDisabledButton));
    EXPECT_FALSE(dialog.IsItemVisible(kHiddenButton));
    EXPECT_TRUE(dialog.IsItemVisible(kFrame));
    // The first control with a tab stop has the focus.
    EXPECT_EQ(dialog.FocusedItem(), kAutoRadio1);
    // The last argument limits the number of characters returned: 3 cuts "Start" to "Sta" and 0
    // gives nothing. An unknown id reads as empty text instead of failing.
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 3), "Sta");
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 0), "");
    EXPECT_EQ(dialog.GetItemText(999, 255), "");
}

TEST(Dialog, NotifiesAsTheSystemsControlsDo) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    using Events = std::vector<std::pair<int, unsigned>>;

    // Setting the same text twice must notify twice. An implementation that relies on a widget
    // signal for changed text would lose the second EN_CHANGE.
    dialog.SetItemText(kLimitedEdit, "neu");
    dialog.SetItemText(kLimitedEdit, "neu");
    EXPECT_EQ(dialog.events, (Events{{kLimitedEdit, EN_CHANGE}, {kLimitedEdit, EN_CHANGE}}));
    dialog.events.clear();
    // One call that types five characters counts as one change, not five.
    dialog.TypeItemText(kMultiline, "Zeile");
    EXPECT_EQ(dialog.events, (Events{{kMultiline, EN_CHANGE}}));
    dialog.events.clear();

    // These calls come from the program, and checking, adding and selecting by the program must
    // stay silent. Handlers that call them would otherwise trigger themselves.
    dialog.SetCheck(kAutoCheck, BF_CHECKED);
    dialog.AddString(kList, "eins");
    dialog.AddString(kList, "zwei");
    dialog.SetSelIndex(kList, 1);
    dialog.AddString(kDropList, "a");
    dialog.SetSelIndex(kDropList, 0);
    dialog.CheckRadioButton(kAutoRadio1, kPlainRadio, kAutoRadio2);
    EXPECT_TRUE(dialog.events.empty());

    // From here on the calls stand for the user and do notify. The double click on item 1 first
    // moves the selection there, so LBN_SELCHANGE precedes LBN_DBLCLK, and a choice in the
    // drop-down list sends CBN_SELCHANGE before CBN_SELENDOK.
    dialog.ClickItem(kAutoCheck);
    dialog.ChooseItem(kList, 0);
    dialog.DoubleClickItem(kList, 1);
    dialog.AddString(kDropList, "b");
    dialog.ChooseItem(kDropList, 1);
    dialog.TypeItemText(kDropEdit, "xy");
    EXPECT_EQ(dialog.events, (Events{{kAutoCheck, BN_CLICKED},
                                     {kList, LBN_SELCHANGE},
                                     {kList, LBN_SELCHANGE},
                                     {kList, LBN_DBLCLK},
                                     {kDropList, CBN_SELCHANGE},
                                     {kDropList, CBN_SELENDOK},
                                     {kDropEdit, CBN_EDITCHANGE}}));
    // SetCheck turned the box on earlier, so the single click has turned it off again.
    EXPECT_EQ(dialog.GetCheck(kAutoCheck), BF_UNCHECKED);
}

TEST(Dialog, ButtonsChangeTheirStateOnlyWhenAutomatic) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // A button that is not automatic reports the click and leaves its mark alone; changing it is
    // up to the handler.
    dialog.ClickItem(kPlainCheck);
    EXPECT_EQ(dialog.GetCheck(kPlainCheck), BF_UNCHECKED);
    dialog.ClickItem(kAutoCheck);
    EXPECT_EQ(dialog.GetCheck(kAutoCheck), BF_CHECKED);
    dialog.ClickItem(kPlainRadio);
    EXPECT_EQ(dialog.GetCheck(kPlainRadio), BF_UNCHECKED);

    // The plain radio button is switched on by the program first, to show that a click on an
    // automatic one clears the whole group, including members that do not switch themselves.
    dialog.SetCheck(kPlainRadio, BF_CHECKED);
    dialog.ClickItem(kAutoRadio2);
    EXPECT_EQ(dialog.GetCheck(kAutoRadio2), BF_CHECKED);
    EXPECT_EQ(dialog.GetCheck(kPlainRadio), BF_UNCHECKED);
    dialog.ClickItem(kAutoRadio1);
    EXPECT_EQ(dialog.GetCheck(kAutoRadio1), BF_CHECKED);
    EXPECT_EQ(dialog.GetCheck(kAutoRadio2), BF_UNCHECKED);
    // Five clicks were made so far, on two check boxes and three radio buttons. The call to
    // SetCheck added nothing.
    EXPECT_EQ(dialog.events.size(), 5u);

    // A radio group may have no button on.
    dialog.SetCheck(kAutoRadio1, BF_UNCHECKED);
    for (int id : {kAutoRadio1, kAutoRadio2, kPlainRadio}) {
        EXPECT_EQ(dialog.GetCheck(id), BF_UNCHECKED) << id;
    }
    dialog.ClickItem(kDisabledButton);
    dialog.ClickItem(kHiddenButton);
    EXPECT_EQ(dialog.events.size(), 5u);
}

TEST(Dialog, EditLimitsStopTypingButNotTheProgram) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The template limits this edit to five characters, so typing nine keeps "12345". SetItemText
    // ignores the limit and stores all eight letters.
    dialog.TypeItemText(kLimitedEdit, "123456789");
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 255), "12345");
    dialog.SetItemText(kLimitedEdit, "abcdefgh");
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 255), "abcdefgh");
    // A limit can also be set at run time, here 3, and it then cuts typed text just like the
    // limits of the template: "geheim" becomes "geh".
    dialog.SetItemTextLimit(kPassword, 3);
    dialog.TypeItemText(kPassword, "geheim");
    EXPECT_EQ(dialog.GetItemText(kPassword, 255), "geh");
    dialog.TypeItemText(kDropEdit, "1234567890");
    EXPECT_EQ(dialog.GetItemText(kDropEdit, 255), "12345678");
    dialog.SetItemText(kMultiline, "eins\r\nzwei");
    EXPECT_EQ(dialog.GetItemText(kMultiline, 255), "eins\r\nzwei");
}

TEST(Dialog, ReplacesTheSelectionAtTheCaret) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // As in the system's edits, the program's text leaves the caret in front.
    dialog.SetItemText(kMultiline, "Herr Name");
    dialog.events.clear();
    // After an insertion the caret stands behind the new text, so the second piece follows the
    // first and both come before "Herr Name". Each insertion sends one EN_CHANGE.
    dialog.ReplaceSelection(kMultiline, "\r\n");
    dialog.ReplaceSelection(kMultiline, "\xABOrt\xBB ");
    EXPECT_EQ(dialog.GetItemText(kMultiline, 255), "\r\n\xABOrt\xBB Herr Name");
    EXPECT_EQ(dialog.events.size(), 2u);
    // "Start" already fills the limit of five, so the insertion is refused and the text stays.
    // "ab" leaves room for three more, so "12" fits in front of it.
    dialog.ReplaceSelection(kLimitedEdit, "12");
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 255), "Start");
    dialog.SetItemText(kLimitedEdit, "ab");
    dialog.ReplaceSelection(kLimitedEdit, "12");
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 255), "12ab");
}

TEST(Dialog, ListsKeepSortOrderItemDataAndSelection) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // AddString returns the position at which the text was sorted in. The umlaut sorts with the
    // letter A, so the order ends as Alpha, \xC4pfel, beta, gamma, and gamma gets index 3.
    EXPECT_EQ(dialog.AddString(kList, "beta"), 0);
    EXPECT_EQ(dialog.AddString(kList, "\xC4pfel"), 0);
    EXPECT_EQ(dialog.AddString(kList, "Alpha"), 0);
    EXPECT_EQ(dialog.AddString(kList, "gamma"), 3);
    EXPECT_TRUE(dialog.SetItemData(kList, 1, 4711));
    EXPECT_EQ(dialog.GetSelIndex(kList), LB_ERR);
    // InsertString ignores the sort order and puts the text exactly where told. The item data
    // moves along with its item, from index 1 to index 2.
    EXPECT_EQ(dialog.InsertString(kList, 0, "zuerst"), 0);
    EXPECT_EQ(dialog.GetItemData(kList, 2), 4711);
    EXPECT_EQ(dialog.GetString(kList, 3), "beta");
    // The search compares beginnings without regard to case and starts behind the given index, so
    // -1 searches from the top. Starting behind the last item, 4, it wraps round and finds
    // "zuerst" at 0.
    EXPECT_EQ(dialog.FindString(kList, -1, "GA"), 4);
    EXPECT_EQ(dialog.FindString(kList, 4, "z"), 0);
    EXPECT_EQ(dialog.FindString(kList, -1, "x"), LB_ERR);
    // DeleteString returns the number of items left, not the index. Indexes beyond the end give
    // LB_ERR and change nothing.
    EXPECT_EQ(dialog.DeleteString(kList, 0), 4);
    EXPECT_EQ(dialog.DeleteString(kList, 9), LB_ERR);
    EXPECT_EQ(dialog.InsertString(kList, 9, "x"), LB_ERR);
    EXPECT_EQ(dialog.SetSelIndex(kList, 2), 2);
    // The text of a list box is the text of its selected item. Selecting -1 removes the selection,
    // and the -1 returned for it is no failure.
    EXPECT_EQ(dialog.GetItemText(kList, 255), "beta");
    EXPECT_EQ(dialog.SetSelIndex(kList, -1), -1);
    EXPECT_EQ(dialog.GetSelIndex(kList), LB_ERR);
    EXPECT_EQ(dialog.GetCount(kList), 4);
    dialog.ClearList(kList);
    EXPECT_EQ(dialog.GetCount(kList), 0);
    // List calls on a control that is no list answer LB_ERR instead of touching it.
    EXPECT_EQ(dialog.GetCount(kLimitedEdit), LB_ERR);
    EXPECT_EQ(dialog.AddString(kStatic, "x"), LB_ERR);

    // A combo box selects nothing by itself, and keeps the selection on its item when one is inserted before.
    dialog.AddString(kDropList, "b");
    EXPECT_EQ(dialog.GetSelIndex(kDropList), CB_ERR);
    dialog.SetSelIndex(kDropList, 0);
    dialog.InsertString(kDropList, 0, "a");
    EXPECT_EQ(dialog.GetSelIndex(kDropList), 1);
    // Setting the text of a drop-down list selects the item with that text, so the selection goes
    // from "b" at 1 to "a" at 0.
    dialog.SetItemText(kDropList, "a");
    EXPECT_EQ(dialog.GetSelIndex(kDropList), 0);
    EXPECT_TRUE(dialog.events.empty());
}

class ClosingDialog : public RecordingDialog {
public:
    // The button starts disabled, so this handler runs only in the case that enables it first. Its
    // result 29 differs from IDOK and IDCANCEL, which shows that the handler's own value comes
    // through.
    ClosingDialog() {
        Handle(kDisabledButton, [this] { EndDialog(29); });
    }
};

TEST(Dialog, EnterEscapeAndCloseEndTheDialogAsTheSystemDoes) {
    // A case that leaves the dialog running expects result 0, the value before any ending.
    struct Case {
        const char* what;
        std::function<void(ClosingDialog&)> act;
        bool running;
        int result;
    };
    const Case cases[] = {
        {"Enter on an edit presses the default button", [](ClosingDialog& d) { d.PressEnter(); }, false,
         IDOK},
        {"Enter on a push button presses it",
         [](ClosingDialog& d) {
             // Control 2 is the Cancel button. With the focus on a push button, Enter presses that
             // button and not the default one.
             d.SetFocusItem(2);
             d.PressEnter();
         },
         false, IDCANCEL},
        {"Escape cancels", [](ClosingDialog& d) { d.PressEscape(); }, false, IDCANCEL},
        {"a command handler ends with its own result",
         [](ClosingDialog& d) {
             d.EnableItem(kDisabledButton, true);
             d.ClickItem(kDisabledButton);
         },
         false, 29},
        {"CanClose keeps it open",
         [](ClosingDialog& d) {
             // OK asks CanClose first. A refusal leaves the dialog running and visible, with no
             // result set.
             d.allowClose = false;
             d.ClickItem(IDOK);
         },
         true, 0},
        {"the close box cancels", [](ClosingDialog& d) { d.Widget()->close(); }, false, IDCANCEL},
        {"a real Enter key on the edit",
         [](ClosingDialog& d) {
             d.SetFocusItem(kLimitedEdit);
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             // The event goes to the focused child widget, not the dialog, so it takes the same
             // way as a key from the keyboard. PressEnter in the first case does not test that
             // way.
             QApplication::sendEvent(d.Widget()->focusWidget(), &key);
         },
         false, IDOK},
        {"Enter in a multi-line edit that wants it makes a new line",
         [](ClosingDialog& d) {
             d.SetFocusItem(kMultiline);
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
             QApplication::sendEvent(d.Widget()->focusWidget(), &key);
             // The line break reads back as carriage return and line feed, the form in which the
             // program handles text, and Enter must not reach the default button.
             EXPECT_EQ(d.GetItemText(kMultiline, 255), "\r\n");
         },
         true, 0},
        {"a real Escape key",
         [](ClosingDialog& d) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(d.Widget()->focusWidget(), &key);
         },
         false, IDCANCEL},
    };
    for (const auto& c : cases) {
        // Every case gets a new dialog, since most cases end theirs. The focus begins on a
        // single-line edit, so that Enter has no button of its own to press unless the case moves
        // it.
        ClosingDialog dialog;
        ASSERT_TRUE(dialog.Create());
        dialog.SetFocusItem(kLimitedEdit);
        c.act(dialog);
        EXPECT_EQ(dialog.IsRunning(), c.running) << c.what;
        EXPECT_EQ(dialog.Result(), c.result) << c.what;
        EXPECT_EQ(dialog.IsVisible(), c.running) << c.what;
    }
}

// The dialog must have a focused widget. sendEvent delivers the key at once, so the new focus can
// be read right after the call.
void PressKey(Dialog& dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dialog.Widget()->focusWidget(), &press);
}

TEST(Dialog, TabFollowsTheTemplateAndArrowsStayInTheGroup) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetFocusItem(kAutoRadio1);
    std::vector<int> visited;
    // The three radio buttons are a single tab stop, so the first Tab goes from kAutoRadio1
    // straight to kLimitedEdit. The third stop shows that the multi-line edit passes Tab on
    // instead of inserting it.
    for (int i = 0; i < 4; ++i) {
        PressKey(dialog, Qt::Key_Tab);
        visited.push_back(dialog.FocusedItem());
    }
    EXPECT_EQ(visited, (std::vector<int>{kLimitedEdit, kMultiline, kPassword, kAutoCheck}));

    dialog.SetFocusItem(kAutoRadio1);
    // An arrow key moves the focus inside the group and switches an automatic button on; the plain
    // one gets the focus but no mark. Movement wraps at both ends, from the last button down to
    // the first and back up.
    PressKey(dialog, Qt::Key_Down);
    EXPECT_EQ(dialog.FocusedItem(), kAutoRadio2);
    EXPECT_EQ(dialog.GetCheck(kAutoRadio2), BF_CHECKED);
    PressKey(dialog, Qt::Key_Down);
    EXPECT_EQ(dialog.FocusedItem(), kPlainRadio);
    EXPECT_EQ(dialog.GetCheck(kPlainRadio), BF_UNCHECKED);
    PressKey(dialog, Qt::Key_Down);
    EXPECT_EQ(dialog.FocusedItem(), kAutoRadio1);
    PressKey(dialog, Qt::Key_Up);
    EXPECT_EQ(dialog.FocusedItem(), kPlainRadio);
}

TEST(Dialog, OwnerDrawnButtonsArePaintedByTheProgram) {
    constexpr int kPainted = 31;
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    std::vector<Rect> painted;
    dialog.SetItemPainter(kPainted,
                          [&painted](DeviceContext&, const Rect& area) { painted.push_back(area); });
    // grab() renders the window immediately, so the painter has run when it returns, without
    // waiting for the event loop. The painter may run several times; the last area is compared,
    // and it has the size of the button in the button's own coordinates.
    dialog.Widget()->grab();
    const Rect place = dialog.ItemRect(kPainted);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back().right, place.right - place.left);
    EXPECT_EQ(painted.back().bottom, place.bottom - place.top);

    bool clicked = false;
    dialog.Handle(kPainted, [&clicked] { clicked = true; });
    dialog.ClickItem(kPainted);
    EXPECT_TRUE(clicked);
}

class EndsWhileSettingUp : public RecordingDialog {
public:
    // EndDialog is called before the dialog is shown. Execute must then return 42 without entering
    // a loop that nothing would end, and Create still reports success while the window stays
    // hidden.
    void SetupWindow() override { EndDialog(42); }
};

TEST(Dialog, EndsWhileItIsSetUp) {
    EndsWhileSettingUp modal;
    EXPECT_EQ(modal.Execute(), 42);
    EXPECT_FALSE(modal.IsVisible());
    EndsWhileSettingUp modeless;
    EXPECT_TRUE(modeless.Create());
    EXPECT_FALSE(modeless.IsVisible());
}

TEST(Dialog, EditsReportTheirFocus) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    std::vector<unsigned> codes;
    for (unsigned code : {EN_SETFOCUS, EN_KILLFOCUS}) {
        dialog.Notifies(kLimitedEdit, code, [&codes, code] { codes.push_back(code); });
    }
    // Qt sends focus events only within an active window. Activation may itself cause some, so
    // they are processed and the list is cleared before the two focus changes under test.
    dialog.Widget()->activateWindow();
    QApplication::processEvents();
    codes.clear();
    dialog.SetFocusItem(kLimitedEdit);
    dialog.SetFocusItem(kPassword);
    EXPECT_EQ(codes, (std::vector<unsigned>{EN_SETFOCUS, EN_KILLFOCUS}));
}

TEST(Dialog, ReportsARightClickAtItsScreenPoint) {
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The dialog is moved away from the screen's origin so that screen and client coordinates
    // differ; otherwise a missing conversion could go unnoticed.
    dialog.MoveTo({100, 50});
    std::vector<Point> clicks;
    dialog.OnItemRightClick(kPlainCheck, [&clicks](Point screen) { clicks.push_back(screen); });
    dialog.RightClickItem(kPlainCheck, {3, 4});
    dialog.RightClickItem(kAutoCheck, {3, 4});
    ASSERT_EQ(clicks.size(), 1u);
    const Rect place = dialog.ItemRect(kPlainCheck);
    const QPoint client = dialog.Widget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(clicks[0], (Point{client.x() + place.left + 3, client.y() + place.top + 4}));
    EXPECT_EQ(dialog.GetCheck(kPlainCheck), BF_UNCHECKED);
}

TEST(Dialog, PlacesBySystemFontUnitsAndTakesAControlFont) {
    const Size units = DialogBaseUnits();
    EXPECT_GT(units.cx, 4);
    EXPECT_LT(units.cx, 12);
    EXPECT_GT(units.cy, 10);
    EXPECT_LT(units.cy, 24);
    RecordingDialog popup(101); // 66 x 15 units in the system font
    ASSERT_TRUE(popup.Create());
    // A horizontal unit is a quarter of the average character width, a vertical one an eighth of
    // the height. With base units of 6 by 13, the popup measures 66 * 6 / 4 = 99 by 15 * 13 / 8 =
    // 24 pixels, rounded down.
    EXPECT_EQ(popup.ClientRect().right, 66 * units.cx / 4);
    EXPECT_EQ(popup.ClientRect().bottom, 15 * units.cy / 8);

    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Create());
    FontSpec big;
    big.height = 2 * units.cy;
    big.weight = 700;
    dialog.SetItemFont(kStatic, big);
    const Rect place = dialog.ItemRect(kStatic);
    const QWidget* label = dialog.Widget()->childAt(place.left + 1, place.top + 1);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->font().bold());
    // The requested height is an upper bound for the whole line, so the font must not exceed it,
    // yet must be clearly larger than the system font.
    EXPECT_LE(QFontMetrics(label->font()).height(), 2 * units.cy);
    EXPECT_GT(QFontMetrics(label->font()).height(), units.cy);
}

TEST(Dialog, EnterWithoutADefaultButtonSendsOk) {
    RecordingDialog popup(101);
    ASSERT_TRUE(popup.Create()) << popup.Error();
    EXPECT_TRUE(popup.Caption().empty());
    popup.PressEnter();
    EXPECT_EQ(popup.Result(), IDOK);
}

// Ends a dialog when a posted message reaches it, from inside the dialog's nested loop.
class EndOnMessage : public MessageTarget {
public:
    explicit EndOnMessage(Dialog& dialog) : dialog_(dialog) {}
    LResult HandleMessage(unsigned message, WParam, LParam) override {
        // The message number carries the result: WM_USER + 7 ends the dialog with 7.
        dialog_.EndDialog(static_cast<int>(message - WM_USER));
        return 0;
    }

private:
    Dialog& dialog_;
};

class TimerDialog : public RecordingDialog {
public:
    // The timer id comes back in the result, so 105 shows that timer 5 fired and that EvTimer
    // received its id.
    void SetupWindow() override { SetTimer(5, 1); }
    void EvTimer(unsigned id) override { EndDialog(static_cast<int>(id) + 100); }
};

TEST(Dialog, ModalLoopDeliversPostedMessagesAndTimers) {
    RecordingDialog dialog;
    EndOnMessage target(dialog);
    const WindowHandle handle = RegisterMessageTarget(&target);
    // The message is posted before the loop exists and must wait in the queue until Execute
    // handles it. The target is on the stack, so its handle is unregistered before the test ends.
    PostMessage(handle, WM_USER + 7, 0, 0);
    EXPECT_EQ(dialog.Execute(), 7);
    UnregisterMessageTarget(handle);

    TimerDialog timed;
    EXPECT_EQ(timed.Execute(), 105);

    RecordingDialog again;
    int nested = 0;
    // Execute is called from a handler of the same dialog while that is running. It must return -1
    // at once; nested starts at 0 so that a handler that never ran would show.
    again.Handle(kDisabledButton, [&] { nested = again.Execute(); });
    again.Create(); // running modeless, it cannot also run modally
    again.EnableItem(kDisabledButton, true);
    again.ClickItem(kDisabledButton);
    EXPECT_EQ(nested, -1);
}

TEST(ModalDriver, WorksExpectedDialogsAndFailsOnOthers) {
    ModalDriver driver;
    driver.Expect(kAllKinds, [](Dialog& d) {
        d.TypeItemText(kLimitedEdit, "abc");
        d.ClickItem(IDOK);
    });
    RecordingDialog first;
    EXPECT_EQ(first.Execute(), IDOK);
    EXPECT_EQ(first.GetItemText(kLimitedEdit, 255), "abc");
    EXPECT_TRUE(driver.Failures().empty());

    // An empty script does not end its dialog. The driver then cancels it and notes a failure, so
    // a test cannot hang in the modal loop.
    driver.Expect(kAllKinds, [](Dialog&) {});
    RecordingDialog leftOpen;
    EXPECT_EQ(leftOpen.Execute(), IDCANCEL);
    RecordingDialog unexpected(101);
    EXPECT_EQ(unexpected.Execute(), IDCANCEL);
    // This expectation is left unused on purpose and gives the third failure. Shown lists dialogs
    // that really ran, including the unexpected one, so it has three entries despite three
    // expectations and one surprise.
    driver.Expect(kAllKinds, [](Dialog&) {});

    const auto failures = driver.Failures();
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("left open"), std::string::npos);
    EXPECT_NE(failures[1].find("101 ran unexpectedly"), std::string::npos);
    EXPECT_NE(failures[2].find("never ran"), std::string::npos);
    EXPECT_EQ(driver.Shown(), (std::vector<unsigned>{kAllKinds, kAllKinds, 101}));
}

TEST(Dialog, OutlivingItsParentWindowIsHarmless) {
    auto parent = std::make_unique<Window>();
    parent->Create();
    Dialog dialog(parent.get(), TestLibrary(), kAllKinds);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.HasItem(kLimitedEdit));
    // Destroying the parent destroys the child widgets with it, while the Dialog object lives on.
    // Later calls must notice that the controls are gone: setters do nothing and reads come back
    // empty.
    parent.reset();
    EXPECT_FALSE(dialog.HasItem(kLimitedEdit));
    dialog.SetItemText(kLimitedEdit, "x");
    dialog.CheckRadioButton(kAutoRadio1, kPlainRadio, kAutoRadio1);
    dialog.PressEnter();
    EXPECT_EQ(dialog.GetItemText(kLimitedEdit, 255), "");
}

TEST(ModalDriver, WorksADialogOpenedFromAnother) {
    ModalDriver driver;
    RecordingDialog outer;
    int innerResult = 0;
    outer.Handle(kDisabledButton, [&innerResult] {
        RecordingDialog inner(101);
        innerResult = inner.Execute();
    });
    // ClickItem does not return until the inner dialog has ended, because its handler runs
    // Execute. The outer script therefore pauses there, the driver works the second expectation,
    // and only then does Escape close the outer dialog.
    driver.Expect(kAllKinds, [](Dialog& d) {
        d.EnableItem(kDisabledButton, true);
        d.ClickItem(kDisabledButton);
        d.PressEscape();
    });
    driver.Expect(101, [](Dialog& d) { d.PressEnter(); });
    EXPECT_EQ(outer.Execute(), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_TRUE(driver.Failures().empty());
}

TEST(Dialog, AMissingTemplateFailsClearly) {
    Dialog missing(nullptr, TestLibrary(), 4242);
    EXPECT_EQ(missing.Execute(), -1);
    EXPECT_NE(missing.Error().find("4242"), std::string::npos);
    EXPECT_FALSE(missing.Create());
    EXPECT_FALSE(missing.HasItem(10));
    // Create is also called through the base class, which must not give a dialog without a
    // template any controls or make a later Execute succeed.
    static_cast<Window&>(missing).Create();
    EXPECT_FALSE(missing.HasItem(10));
    EXPECT_EQ(missing.Execute(), -1);
    missing.SetItemText(10, "x");
    EXPECT_EQ(missing.AddString(10, "x"), LB_ERR);
}

TEST(DialogTemplate, RefusesBrokenTemplates) {
    const auto data = TestLibrary().FindResource(ResourceType::Dialog, 101);
    ASSERT_TRUE(data);
    std::vector<std::byte> bytes(data->begin(), data->end());
    ASSERT_TRUE(DecodeDialogTemplate(bytes).dialog);

    auto unknownKind = bytes;
    // The header of 101: sizes, style, font points, empty face, empty caption, control count.
    const std::size_t firstControl = 2 + 2 + 2 + 1 + 1 + 1 + 2;
    // The header takes 11 bytes, so index 11 holds the kind of the first control. The intact copy
    // was decoded before, so the refusal comes from this byte alone.
    unknownKind[firstControl] = std::byte{200};
    const auto decoded = DecodeDialogTemplate(unknownKind);
    EXPECT_FALSE(decoded.dialog);
    EXPECT_NE(decoded.error.find("unknown kind 200"), std::string::npos) << decoded.error;

    // Every shorter prefix, from empty to one byte missing, must be refused, and so must one extra
    // byte at the end: a template has to fill its resource exactly.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(DecodeDialogTemplate(std::span(bytes).first(size)).dialog) << size;
    }
    auto longer = bytes;
    longer.push_back(std::byte{0});
    EXPECT_FALSE(DecodeDialogTemplate(longer).dialog);
}

} // namespace
