#pragma once

#include "calendar/DatumZeit.h"
#include "calendar/TerminSatz.h"
#include "platform/Dialog.h"

#include <string>

constexpr unsigned IDD_SEARCH = 2334;

class ClsMainWindow;

// Finds the appointments whose short description holds a term and moves the caller's date to the start of
// the one chosen. Ends with 1 after "Gehe zu", with IDCANCEL (date untouched) after "Abbrechen".
class ClsSuchenDlg : public platform::Dialog {
public:
    static constexpr int kTerm = 101;
    static constexpr int kSearch = 1167;
    static constexpr int kResults = 104;
    static constexpr int kAlphabetical = 105;
    static constexpr int kByTime = 106;
    static constexpr int kGoTo = 103;
    static constexpr int kHelp = 199;
    static constexpr int kCaseSensitive = 118;
    static constexpr int kMaxTermLength = static_cast<int>(kShortDescriptionSize) - 1;
    static constexpr unsigned kNotFoundText = 1151;
    static constexpr unsigned kCaption = 1121;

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
void RunSearchCommand(ClsMainWindow& view);
