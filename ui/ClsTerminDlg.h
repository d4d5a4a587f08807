#pragma once

#include "calendar/ClsListe.h"
#include "calendar/DatumZeit.h"
#include "calendar/TerminSatz.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "ui/TerminSerie.h"

#include <string>

// The appointment editor: lists the appointments (all of them, or those of one day), enters new ones with
// their repetitions, changes and removes them. It works on TerminListe directly; its result is 1 when it
// changed the store. While it exists the frame does not recompute the next reminder.
class ClsTerminDlg : public platform::Dialog {
public:
    // All appointments of a shown category.
    ClsTerminDlg(platform::Window* parent, const platform::Module& module);
    // The appointments of one day.
    ClsTerminDlg(platform::Window* parent, const platform::Module& module, int year, int month, int day);
    ~ClsTerminDlg() override;
    ClsTerminDlg(const ClsTerminDlg&) = delete;
    ClsTerminDlg& operator=(const ClsTerminDlg&) = delete;

    void SetupWindow() override;
    bool CanClose() override;
    void CmCancel() override;

    // Reads and checks the form into the working record; false (after a message) when it is refused. The
    // record being changed, when there is one, takes no part in the overlap check.
    bool ReadForm(RecordId changed = kNoRecordId);
    void AddAppointment();

private:
    void RegisterHandlers();
    void TrackChange();
    void ShowDate(const DatumZeit& date);
    bool FillList(const DatumZeit& day);
    std::string ListEntry(const TerminSatz& record) const;
    void FillAddresses();
    void FillChoices();
    void SetDefaultReminder();
    void UpdateControls(bool checkDate);
    void PreselectWeekdayOfMonth(bool checkDate);
    void EnableAddAndChange(bool hasDescription);
    void EnableRepetitions(bool hasBoth);
    void LoadRecord(const TerminSatz& record);
    void ClearForm();
    void CmNew();
    void CmChange();
    void CmRemove();
    void CmLinkAddress();
    void CmClose();
    void EvListSelChange();
    void EvDateKillFocus();
    void EvTimeKillFocus(int id);
    void SelectAddress(std::uint16_t addressId);
    // The appointment of the selected list entry; kNoRecordId for none.
    RecordId SelectedRecord() const;
    // Puts the store's cursor on it; when it has gone, says so, refills the list and gives false.
    bool SetCursorToSelected(RecordId selected);

    bool ReadTimes();
    bool ReadNotes();
    bool CheckAutostart();
    void ReadChoices();
    void ReadReminder();
    // The repetitions after the first; -1 after a message when the choice is refused.
    int RepetitionCount();
    bool ReadStep(SeriesStep& step);
    bool InsertSeries(TerminSatz head, int repetitions, const SeriesStep& step);
    // A yearly series without end: the head with its step, and its generated occurrences.
    void InsertYearly(TerminSatz head, int stepYears);

    // The series deletion dialog over the store's current record: 1 when it deleted.
    int RunSeriesDeletion();

    const platform::Module& language_;
    TerminSatz working_;
    RecordId loadedId_ = kNoRecordId; // the record the form was loaded from
    std::string loadedCommand_;       // the autostart command of the record loaded into the form
    DatumZeit listDay_{};
    Datum preselectedFor_{-1, 0, 0}; // the date whose ordinal and weekday combos 142 and 143 show
    bool formChanged_ = false;
    bool recordLoaded_ = false;
    bool filling_ = false;
    bool oneDay_ = false;
    bool storeChanged_ = false;
    bool dateOrTimeTyped_ = false;
    bool updating_ = false;
};
