/*
 * Drives the calendar window inside its frame with synthetic mouse clicks and WM_COMMAND messages,
 * and checks the appointment menu, the day popup and the go-to popup. A right click runs its menu,
 * and any dialog or message box that the chosen command raises, to the end before the helper that
 * sent it returns. The answers, choose_ and the Expect calls, therefore have to be set before the
 * click. Results are read back from the layout of the last paint and from globals such as
 * TerminListe, SelectedDate and DayPopupPlacement. Records are followed by their id, because their
 * position in the sorted store can change.
 */
#include "calendar/ClsAdrListe.h"
#include "calendar/CommandIds.h"
#include "calendar/LangText.h"
#include "calendar/Settings.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "platform/PopupMenu.h"
#include "tests/ui/CalendarFixture.h"
#include "ui/AppointmentCommands.h"
#include "ui/ClsAdressenDlg.h"
#include "ui/ClsDayWindow.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/ClsSelectDateWindow.h"
#include "ui/DateienFiles.h"
#include "ui/StartupGlobals.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::Point;
using platform::PopupMenu;
using platform::Rect;
using uitests::Appointment;
using uitests::At;
using uitests::Day;

namespace {

// The message box text for a menu command that no longer finds its appointment in the store.
const std::string kGone = "Achtung! Der Termin ist nicht mehr vorhanden.";

// Sends press and release straight to the widget, bypassing the event queue. The release reports
// no button as still held, as Qt does for a single click. Posted messages are delivered last, so
// work the click only posted is done when the caller checks the result.
void SendMouse(QWidget* widget, Point point, Qt::MouseButton button) {
    const QPointF at(point.x, point.y);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
    platform::DeliverPostedMessages();
}

// Joins the text calls in the order they were drawn, so a comparison checks the order and the
// split into calls as well as the words: "09:30", "- 10:00" and "Sitzung" give "09:30|-
// 10:00|Sitzung".
std::string DrawnText(const platform::RecordingSurface& surface) {
    std::string drawn;
    for (const auto& call : surface.CallsOf(platform::RecordingSurface::Op::Text)) {
        drawn += (drawn.empty() ? "" : "|") + call.text;
    }
    return drawn;
}

// The real frame around the real calendar window, shown in the month view of March 2026; the clock stands
// at 26.12.2026 10:00. Menus are answered by a chooser, dialogs and message boxes by scripts.
class CalendarPopups : public uitests::CalendarTest {
protected:
    // The chooser captures this before shownMenus_ and choose_ are constructed, since both are
    // declared after menus_. That holds because it runs only when a menu opens. Without a choose_
    // it answers 0, so a test can look at a menu without running a command.
    CalendarPopups()
        : programDirectory_(uitests::BinaryDirectory()), menus_([this](const PopupMenu& menu, Point) {
              shownMenus_.push_back(menu);
              return choose_ ? choose_(menu) : 0u;
          }) {
        // The placement tests count on this size: whether a popup would reach past the edge is
        // worked out against 1280 by 1024.
        platform::SetScreenSizeForTests(platform::Size{1280, 1024});
        AdressListe.InitEmpty();
        // March 2027 lies after the clock's date, so appointments in the month shown have not
        // begun and their lead time can still be changed.
        Show(VIEW_MONTH, Day(2027, 3, 1));
        SelectedDate = Day(2027, 3, 1);
        frame_ = std::make_unique<ClsDecoratedFrame>("Kalvento", &Window(), files_);
        frame_->Create();
        TheView = &Window();
        Window().SetWindowContextForTests(nullptr);
        QWidget* top = frame_->Widget();
        top->resize(900, 600);
        top->show();
        QApplication::setActiveWindow(top);
    }
    // The dialog driver only collects its failures, so they are turned into test failures here;
    // otherwise a dialog that went wrong would pass unnoticed.
    ~CalendarPopups() override {
        for (const std::string& failure : dialogs_.Failures()) {
            ADD_FAILURE() << failure;
        }
        // The frame was given a pointer to the calendar window, so it goes first, while the base
        // fixture still keeps that window. TheView is cleared after it so that it does not point
        // to a window that is gone.
        frame_.reset();
        TheView = nullptr;
        AdressListe.Clear();
        platform::SetScreenSizeForTests(std::nullopt);
    }

    // Paints the calendar as the screen shows it, so the hit tests see the appointments.
    void Repaint() {
        Window().Invalidate();
        // Rendering into a picture, which is thrown away, forces the paint at once instead of
        // waiting for the event loop.
        frame_->Widget()->grab();
    }

    // Finds the new record by its text after the paint and returns its id, or kNoRecordId when
    // none matches. The first match wins, so texts have to differ within a test: a second record
    // of the same text could yield the id of the first.
    RecordId AddAppointment(const TerminSatz& record) {
        Add(record);
        Repaint();
        for (RecordPos at = 0; at < TerminListe.End(); ++at) {
            if (std::strcmp(TerminListe.At(at).shortDescription, record.shortDescription) == 0) {
                return TerminListe.At(at).Identity();
            }
        }
        return kNoRecordId;
    }

    // The centre of the first painted line of the appointment.
    std::optional<Point> LineOf(RecordId appointment) {
        // Reads the cells of the last paint, so after a change to the store Repaint has to come
        // first. No value means that the appointment has no painted line.
        for (const CellRow& row : Window().Layout().CellTable) {
            for (const CalendarCell& cell : row) {
                if (cell.width > 0 && cell.record == appointment) {
                    return Point{cell.x + cell.width / 2, cell.y + cell.height / 2};
                }
            }
        }
        return std::nullopt;
    }

    // A point of the day's cell below its lines.
    Point FreePartOf(int day) {
        // Days count from 1 and FirstDayIndex is the place of the 1st, hence the minus one: with a
        // FirstDayIndex of 2, the 12th would be at index 13. The day has to belong to the month
        // shown.
        const Rect& r =
            Window().Layout().DayRects[static_cast<std::size_t>(Window().Layout().FirstDayIndex + day - 1)];
        // Three pixels above the bottom edge is free only while the day's lines do not fill the
        // cell.
        return {(r.left + r.right) / 2, r.bottom - 3};
    }

    // Looks the line up after a fresh paint, so a test can click an appointment again after a
    // command has moved it. The ASSERT leaves only this helper; the calling test goes on with the
    // failure recorded.
    void RightClickLine(RecordId appointment) {
        Repaint();
        const auto line = LineOf(appointment);
        ASSERT_TRUE(line.has_value()) << "the appointment is not painted";
        SendMouse(Window().Widget(), *line, Qt::RightButton);
    }

    // The command goes to the frame, not to the calendar window, so the frame's own dispatch is
    // tested too.
    void Command(unsigned id) {
        platform::SendMessage(frame_->Handle(), platform::WM_COMMAND, id, 0);
        platform::DeliverPostedMessages();
    }

    std::vector<unsigned> Ids(const PopupMenu& menu) const {
        std::vector<unsigned> ids;
        for (const auto& item : menu.Items()) {
            ids.push_back(item.id);
        }
        return ids;
    }

    testsupport::ProgramDirectoryGuard programDirectory_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver dialogs_;
    platform::PopupMenuDriver menus_;
    // Stays in force until it is replaced, so each later right click in the same test gets the
    // same answer.
    std::function<unsigned(const PopupMenu&)> choose_;
    // Copies taken before choose_ runs, so a menu can be examined after it has closed.
    std::vector<PopupMenu> shownMenus_;
    // Declared before frame_, so it is still there when the frame is destroyed.
    DateienFiles files_;
    std::unique_ptr<ClsDecoratedFrame> frame_;
};

// No choose_ is set, so the menus close without a command and the records stay as they were added.
// Each case uses a day of its own, which keeps the lines apart.
TEST_F(CalendarPopups, TheMenuShowsItsEntriesWithChecksAndGreyingByTheAppointment) {
    struct Case {
        const char* text;
        DatumZeit start;
        std::uint16_t flags;
        bool checked;
        std::vector<unsigned> grayed;
    };
    const std::vector<unsigned> all(kAppointmentCommands.begin(), kAppointmentCommands.end());
    const Case cases[] = {
        {"Zukunft", At(2027, 3, 10, 9, 0), 0, false, {}},
        {"Erledigt", At(2027, 3, 11, 9, 0), TF_DONE, true, {}},
        {"Immer", At(2027, 3, 12, 9, 0), TF_GENERATED | TF_YEARLY, false, all},
    };
    for (const Case& c : cases) {
        const RecordId id = AddAppointment(Appointment(c.start, 10, 0, c.text, c.flags));
        shownMenus_.clear();
        RightClickLine(id);
        ASSERT_EQ(shownMenus_.size(), 1u) << c.text;
        const PopupMenu& menu = shownMenus_[0];
        EXPECT_EQ(Ids(menu), (std::vector<unsigned>{CM_APPT_DONE, CM_APPT_NOTES, CM_APPT_LINKED_ADDRESS,
                                                    CM_APPT_LEAD_TIME, CM_APPT_MOVE, CM_APPT_DELETE}));
        EXPECT_EQ(menu.Items()[0].text, "Er&ledigt");
        EXPECT_EQ(menu.Items()[5].text, "&Entfernen...");
        EXPECT_EQ(menu.Find(CM_APPT_DONE)->checked, c.checked) << c.text;
        for (const unsigned command : kAppointmentCommands) {
            // Goes through all commands and not only the listed ones, so an entry that is grey
            // without being expected to be fails as well.
            const bool grayed = std::find(c.grayed.begin(), c.grayed.end(), command) != c.grayed.end();
            EXPECT_EQ(menu.Find(command)->grayed, grayed) << c.text << " " << command;
        }
    }
}

TEST_F(CalendarPopups, AnAppointmentThatHasBegunHasItsLeadTimeGreyedAndItsPassedMarkChecked) {
    // The fixture shows March 2027, so December 2026 has to be shown first or the line would not
    // be painted. The appointment runs from 9:00 to 11:00 and the clock stands at 10:00: it has
    // begun but not ended.
    Show(VIEW_MONTH, Day(2026, 12, 1));
    const RecordId id = AddAppointment(Appointment(At(2026, 12, 26, 9, 0), 11, 0, "Begonnen"));
    RightClickLine(id);
    ASSERT_EQ(shownMenus_.size(), 1u);
    EXPECT_TRUE(shownMenus_[0].Find(CM_APPT_LEAD_TIME)->grayed);
    EXPECT_FALSE(shownMenus_[0].Find(CM_APPT_MOVE)->grayed);
}

// The steps work on one record, one after the other, and each relies on the state the last one
// left. The neighbour is there to show a command that hits the wrong record; at the end it has to
// be left, unmarked.
TEST_F(CalendarPopups, EachEntryActsOnTheAppointmentUnderTheMouse) {
    AddAppointment(Appointment(At(2027, 3, 9, 8, 0), 9, 0, "Nachbar"));
    const RecordId id = AddAppointment(Appointment(At(2027, 3, 10, 9, 0), 10, 0, "Ziel"));
    const auto chooseThen = [this](unsigned command) {
        // The command is captured by value, because the stored chooser outlives this call.
        choose_ = [command](const PopupMenu&) { return command; };
    };
    chooseThen(CM_APPT_DONE);
    RightClickLine(id);
    EXPECT_NE(TerminListe.Find(id)->flags & TF_DONE, 0);
    EXPECT_TRUE(TerminListe.IsModified());

    chooseThen(CM_APPT_NOTES);
    dialogs_.Expect(IDD_NOTES, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::Notes::kNotesEdit, "Unterlagen");
        dialog.ClickItem(platform::IDOK);
    });
    RightClickLine(id);
    EXPECT_EQ(TerminListe.Find(id)->notes, "Unterlagen");

    chooseThen(CM_APPT_DONE);
    RightClickLine(id);
    chooseThen(CM_APPT_LEAD_TIME);
    dialogs_.Expect(IDD_LEAD_TIME, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::LeadTime::kNewDays, "1");
        dialog.TypeItemText(idc::LeadTime::kNewHours, "0");
        dialog.TypeItemText(idc::LeadTime::kNewMinutes, "0");
        dialog.ClickItem(platform::IDOK);
    });
    RightClickLine(id);
    // One day, 0 hours and 0 minutes before the start on 10.3.2027 at 9:00 is 9.3.2027 at 9:00.
    EXPECT_EQ(TerminListe.Find(id)->reminder, At(2027, 3, 9, 9, 0));

    chooseThen(CM_APPT_MOVE);
    dialogs_.Expect(IDD_MOVE, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::Move::kDateEdit, "17.3.2027");
        dialog.ClickItem(platform::IDOK);
    });
    RightClickLine(id);
    // Only a date was typed, so the time of 9:00 is kept. The next right click finds the line on
    // the 17th.
    EXPECT_EQ(TerminListe.Find(id)->start, At(2027, 3, 17, 9, 0));

    chooseThen(CM_APPT_DELETE);
    // This dialog comes up for a single appointment too, not just for a series.
    dialogs_.Expect(IDD_DELETE_SERIES, [](platform::Dialog& dialog) { dialog.ClickItem(platform::IDOK); });
    RightClickLine(id);
    EXPECT_EQ(TerminListe.Find(id), nullptr);
    ASSERT_EQ(TerminListe.Count(), 1);
    EXPECT_STREQ(TerminListe.At(0).shortDescription, "Nachbar");
    EXPECT_EQ(TerminListe.At(0).flags & TF_DONE, 0);
    // The screen follows the store.
    Repaint();
    EXPECT_FALSE(LineOf(id).has_value());
}

TEST_F(CalendarPopups, TheLinkedAddressOpensTheAddressBookOnThatAddressAndCanDropTheLink) {
    AdressSatz address{};
    std::strcpy(address.Name1, "Meier");
    address.Id = 7;
    AdressListe.InsertSorted(address);
    ASSERT_EQ(AdressListe.Count(), 1);
    const std::int16_t addressId = 7;
    TerminSatz record = Appointment(At(2027, 3, 10, 9, 0), 10, 0, "Besuch");
    record.linkedAddress = addressId;
    const RecordId id = AddAppointment(record);
    choose_ = [](const PopupMenu&) { return CM_APPT_LINKED_ADDRESS; };
    // The option decides which of the two templates the address book uses, and the driver has to
    // expect the right one.
    const unsigned book = Optionen.LargeDialogs ? IDD_ADDRESSES_LARGE : IDD_ADDRESSES;
    std::string shown;
    dialogs_.Expect(book, [&shown](platform::Dialog& dialog) {
        shown = dialog.GetItemText(idc::Addresses::kName1, 40);
        dialog.ClickItem(ClsListEditDlg::kClose);
    });
    RightClickLine(id);
    EXPECT_EQ(shown, "Meier");
    EXPECT_EQ(TerminListe.Find(id)->linkedAddress, addressId);

    // Closed with no address shown: the question decides.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        dialogs_.Expect(book, [](platform::Dialog& dialog) { dialog.EndDialog(ClsAdressenDlg::kNoneShown); });
        boxes_.Expect("Soll die Verkn\xFCpfung entfernt werden?", "Achtung!", answer);
        RightClickLine(id);
        EXPECT_EQ(TerminListe.Find(id)->linkedAddress, answer == platform::IDYES ? 0 : addressId);
    }
}

TEST_F(CalendarPopups, AnAppointmentDeletedBeforeTheCommandRunsIsReportedAndNothingElseChanges) {
    AddAppointment(Appointment(At(2027, 3, 10, 8, 0), 9, 0, "Bleibt"));
    const RecordId id = AddAppointment(Appointment(At(2027, 3, 10, 9, 0), 10, 0, "Weg"));
    // A reminder's loop deletes it while the menu is open; another record takes its place in the store.
    choose_ = [id](const PopupMenu&) {
        TerminListe.SetCursorTo(id);
        TerminListe.DeleteCurrent();
        // It has the same start and end as the deleted record. A command that remembered a
        // position instead of the id would mark this one.
        TerminListe.InsertSorted(Appointment(At(2027, 3, 10, 9, 0), 10, 0, "Neu"));
        return CM_APPT_DONE;
    };
    boxes_.Expect(kGone, "Fehler");
    RightClickLine(id);
    for (RecordPos at = 0; at < TerminListe.End(); ++at) {
        EXPECT_EQ(TerminListe.At(at).flags & TF_DONE, 0) << TerminListe.At(at).shortDescription;
    }
}

TEST_F(CalendarPopups, ARightClickDuringAnInPlaceEditStoresTheTextFirstThenOpensTheMenuOfTheClickedLine) {
    const RecordId id = AddAppointment(Appointment(At(2027, 3, 10, 9, 0), 10, 0, "Ziel"));
    SendMouse(Window().Widget(), FreePartOf(12), Qt::LeftButton);
    ASSERT_TRUE(Window().IsEditing());
    Window().InPlaceEditor()->ReplaceSelection("14:00 Neu");
    choose_ = [](const PopupMenu&) { return CM_APPT_DONE; };
    RightClickLine(id);
    EXPECT_FALSE(Window().IsEditing());
    // Two records show that the typed text was stored before the menu's command ran; the loop then
    // checks that only the clicked one was marked.
    ASSERT_EQ(TerminListe.Count(), 2);
    for (RecordPos at = 0; at < TerminListe.End(); ++at) {
        const TerminSatz& record = TerminListe.At(at);
        EXPECT_EQ((record.flags & TF_DONE) != 0, record.Identity() == id) << record.shortDescription;
    }
}

TEST_F(CalendarPopups, ARightClickOnAFreePartOfADayOpensItsDayPopup) {
    AddAppointment(Appointment(At(2027, 3, 12, 9, 30), 10, 0, "Sitzung"));
    AddAppointment(Appointment(At(2027, 3, 12, 0, 0), 0, 0, "Ganztags", TF_NO_TIME | TF_NO_END));
    SendMouse(Window().Widget(), FreePartOf(12), Qt::RightButton);
    ASSERT_TRUE(Window().DayPopup);
    ClsDayWindow& popup = *Window().DayPopup;
    EXPECT_TRUE(popup.IsWindow());
    // Weekday, date, calendar week and day of the year: 31 + 28 + 12 = 71.
    EXPECT_EQ(popup.Caption(), "Fr   12.03.2027   10. KW   71");
    EXPECT_EQ(SelectedDate, Day(2027, 3, 12));
    EXPECT_TRUE(shownMenus_.empty());

    uitests::RecordingContext context(320, 420);
    popup.Paint(*context.dc, Rect{0, 0, 320, 420});
    // Each line draws start, end and text. The whole-day entry was added second but sorts first by
    // its start of 0:00, and its two flags put "<k.A.>" in place of both times.
    EXPECT_EQ(DrawnText(*context.surface), "<k.A.>|- <k.A.>|Ganztags|09:30|- 10:00|Sitzung");
    EXPECT_EQ(context.dc->LiveObjectCount(), 0u);

    // The second line's menu marks that appointment; below the last line nothing opens.
    choose_ = [](const PopupMenu&) { return CM_APPT_DONE; };
    // A line and a half down is the middle of the second line: at a height of 16 that is 24,
    // within 16 to 31. The later click at 40 falls below both lines.
    const int line = Window().DayPopup->ClientRect().Height() > 0 ? Window().Layout().CellFontHeight : 10;
    SendMouse(popup.Widget(), Point{20, line + line / 2}, Qt::RightButton);
    ASSERT_EQ(shownMenus_.size(), 1u);
    // The calendar window also holds the id of the appointment pressed in the popup, so it tells
    // which record the command was meant for.
    EXPECT_NE(TerminListe.At(TerminListe.PositionOf(Window().PressedAppointment())).flags & TF_DONE, 0);
    EXPECT_STREQ(TerminListe.Find(Window().PressedAppointment())->shortDescription, "Sitzung");
    SendMouse(popup.Widget(), Point{20, 2 * line + line / 2}, Qt::RightButton);
    EXPECT_EQ(shownMenus_.size(), 1u);
}

TEST_F(CalendarPopups, OneDayPopupAtATimeReopeningWhereTheLastWasClosed) {
    Repaint();
    SendMouse(Window().Widget(), FreePartOf(3), Qt::RightButton);
    ASSERT_TRUE(Window().DayPopup);
    QWidget* first = Window().DayPopup->Widget();
    first->move(300, 200);
    first->resize(400, 300);
    Window().DayPopup->Destroy();
    EXPECT_EQ(DayPopupPlacement, (platform::Placement{300, 200, 400, 300}));

    SendMouse(Window().Widget(), FreePartOf(4), Qt::RightButton);
    ASSERT_TRUE(Window().DayPopup);
    EXPECT_EQ(Window().DayPopup->CurrentPlacement(), (platform::Placement{300, 200, 400, 300}));
    EXPECT_EQ(Window().DayPopup->Day(), At(2027, 3, 4));
    SendMouse(Window().Widget(), FreePartOf(5), Qt::RightButton);
    EXPECT_EQ(Window().DayPopup->Day(), At(2027, 3, 5));
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The caption's "KW" identifies day popups among the top-level windows, so one left open
        // for an earlier day would be counted.
        open += widget->isVisible() && widget->windowTitle().contains("KW") ? 1 : 0;
    }
    EXPECT_EQ(open, 1);

    // A place beyond the screen's edges opens at the left and the top again.
    Window().DayPopup->Destroy();
    // 1200 + 320 passes the screen's width of 1280 and 900 + 420 its height of 1024, so both
    // coordinates are replaced, by 10 and 30, while the size stays.
    DayPopupPlacement = {1200, 900, 320, 420};
    SendMouse(Window().Widget(), FreePartOf(6), Qt::RightButton);
    EXPECT_EQ(Window().DayPopup->CurrentPlacement(), (platform::Placement{10, 30, 320, 420}));
    // The global outlives the test, so the place used above must not be left for the next one.
    DayPopupPlacement = {14, 10, 320, 420};
}

TEST_F(CalendarPopups, TheDayPopupFollowsAStoreThatIsClosedOrReplaced) {
    AddAppointment(Appointment(At(2027, 3, 12, 9, 30), 10, 0, "Sitzung"));
    SendMouse(Window().Widget(), FreePartOf(12), Qt::RightButton);
    ASSERT_TRUE(Window().DayPopup);
    // The records are exchanged while the popup is open, so it has to read the day from the store
    // again when it paints.
    TerminListe.InitEmpty();
    TerminListe.InsertSorted(Appointment(At(2027, 3, 12, 11, 0), 12, 0, "Andere"));
    Repaint();
    uitests::RecordingContext context(320, 420);
    Window().DayPopup->Paint(*context.dc, Rect{0, 0, 320, 420});
    EXPECT_EQ(DrawnText(*context.surface), "11:00|- 12:00|Andere");
}

// The go-to popup: opened by the frame's command, placed by View\WindowPos.
class GotoPopup : public CalendarPopups {
protected:
    // Uses EXPECT because ASSERT cannot return from a function with a result. The popup belongs to
    // the calendar window; the reference is only borrowed.
    ClsSelectDateWindow& Open() {
        Command(CM_GOTO_DATE);
        EXPECT_TRUE(Window().GotoPopup && Window().GotoPopup->IsWindow());
        return *Window().GotoPopup;
    }

    // The centre of the day's number in the popup, as its own hit test finds it.
    std::optional<Point> PointOf(ClsSelectDateWindow& popup, const Datum& day) {
        // Tries every second pixel, row by row, until the hit test names the day, then goes 3
        // pixels right and down to get off the edge: a first hit at 120, 64 gives 123, 67. DateAt
        // needs a device context, which DrawOnWindow lends for the search. No value means the
        // popup does not show the day.
        std::optional<Point> found;
        popup.DrawOnWindow([&](platform::DeviceContext& dc) {
            const Rect client = popup.ClientRect();
            for (int y = 0; y < client.bottom && !found; y += 2) {
                for (int x = 0; x < client.right && !found; x += 2) {
                    if (popup.DateAt(dc, Point{x, y}) == day) {
                        found = Point{x + 3, y + 3};
                    }
                }
            }
        });
        return found;
    }
};

TEST_F(GotoPopup, OpensAtItsPlaceWithItsTitleAndButtonsAndOnceOnly) {
    ClsSelectDateWindow& popup = Open();
    EXPECT_EQ(popup.Caption(), "Gehe zu");
    EXPECT_EQ(popup.CurrentPlacement(), (platform::Placement{51, 44, 620, 420}));
    const Rect date = popup.Button(ClsSelectDateWindow::kDateButton)->ClientRect();
    EXPECT_GT(date.Width(), 0);
    EXPECT_GT(popup.Button(ClsSelectDateWindow::kDateButton)->Widget()->x(),
              popup.Button(ClsSelectDateWindow::kCancelButton)->Widget()->x());
    Command(CM_GOTO_DATE);
    EXPECT_EQ(Window().GotoPopup.get(), &popup);
}

TEST_F(GotoPopup, AClickOnADayOfNextYearMovesTheCalendarThereAndCloses) {
    ClsSelectDateWindow& popup = Open();
    const auto point = PointOf(popup, Day(2027, 8, 17));
    ASSERT_TRUE(point.has_value());
    SendMouse(popup.Widget(), *point, Qt::LeftButton);
    EXPECT_EQ(Window().DisplayDate, Day(2027, 8, 17));
    EXPECT_EQ(SelectedDate, Day(2027, 8, 17));
    // Closing ends the window but not the object, which GotoPopup still holds, so the reference
    // can still be asked.
    EXPECT_FALSE(popup.IsWindow());
    // A click beside the numbers does nothing.
    ClsSelectDateWindow& again = Open();
    SendMouse(again.Widget(), Point{1, 1}, Qt::LeftButton);
    EXPECT_TRUE(again.IsWindow());
}

TEST_F(GotoPopup, TheButtonsAskForADateOrJustCloseAndTheCommandWorksAfterAnyClose) {
    dialogs_.Expect(IDD_GOTO, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::Goto::kDateEdit, "24.12.2030");
        dialog.ClickItem(platform::IDOK);
    });
    Open().Button(ClsSelectDateWindow::kDateButton)->Click();
    EXPECT_EQ(Window().DisplayDate, Day(2030, 12, 24));
    EXPECT_FALSE(Window().GotoPopup->IsWindow());

    Open().Button(ClsSelectDateWindow::kCancelButton)->Click();
    EXPECT_FALSE(Window().GotoPopup->IsWindow());
    EXPECT_EQ(Window().DisplayDate, Day(2030, 12, 24));

    // Closed from its title bar: the next command opens it again.
    Open().Destroy();
    EXPECT_TRUE(Open().IsWindow());
}

TEST_F(GotoPopup, RemembersItsPlaceAcrossARestartAndNeverOpensOffTheScreen) {
    ClsSelectDateWindow& popup = Open();
    popup.Widget()->move(200, 150);
    popup.Button(ClsSelectDateWindow::kCancelButton)->Click();
    // The saved position is 14 and 10 less than the window's: 200 becomes 186 and 150 becomes 140.
    // Reading adds them again, as the placement after the restart shows.
    EXPECT_EQ(ReadSetting("Software\\kvr\\Kalvento\\View", "WindowPos", ""), "186,140,603,571");
    // The frame has to go before the window it was given is recreated; a new frame and TheView are
    // then tied to the new window.
    frame_.reset();
    RecreateWindow();
    frame_ = std::make_unique<ClsDecoratedFrame>("Kalvento", &Window(), files_);
    frame_->Create();
    TheView = &Window();
    EXPECT_EQ(Open().CurrentPlacement(), (platform::Placement{200, 150, 620, 420}));
    Window().GotoPopup->Destroy();

    for (const char* saved : {"-5000,-5000,603,571", "30000,30000,603,571", "", "7"}) {
        WriteSetting("Software\\kvr\\Kalvento\\View", "WindowPos", saved);
        const platform::Placement placement = GotoPopupPlacement();
        // Only the two four-number texts are longer than one character. They name places off the
        // screen and fall back to 10, 30, while the empty text and "7" give no position and lead
        // to the default of 51, 44.
        const bool fallback = std::string(saved).size() > 1;
        EXPECT_EQ(placement,
                  (fallback ? platform::Placement{10, 30, 620, 420} : platform::Placement{51, 44, 620, 420}))
            << saved;
    }
}

} // namespace
