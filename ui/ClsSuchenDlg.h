#pragma once

#include "calendar/DatumZeit.h"
#include "calendar/TerminSatz.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "ui/CalendarView.h"

#include <string>

// Finds the appointments whose short description holds a term and moves the caller's date to the start of
// the one chosen. Ends with 1 after "Gehe zu", with IDCANCEL (date untouched) after "Abbrechen".
class ClsSuchenDlg : public platform::Dialog {
public:
    static constexpr int kMaxTermLength = static_cast<int>(kShortDescriptionSize) - 1;

    ClsSuchenDlg(platform::Window* parent, const platform::Module& module, Datum* target);

    void SetupWindow() override;

private:
    void CmSearch();
    void OrderChosen();
    // Fills the result list from the whole store; false when nothing matched.
    bool Search();
    void CmGoTo();

    Datum* target_;
    std::string term_;
    bool caseSensitive_ = false;
    bool searched_ = false;
};

// Folds A-Z and the capital umlauts of Windows-1252 to their small forms; every other byte stays.
void LowerCaseGerman(std::string& text);

// The result line of an appointment: its start date in the user's order and separator, two blanks, its
// short description.
std::string SearchEntryText(const TerminSatz& record);

// The calendar window's search command.
void RunSearchCommand(CalendarView& view);
