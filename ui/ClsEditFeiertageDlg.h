#pragma once

#include "calendar/FeiertagSatz.h"
#include "language/ResourceIds.h"
#include "ui/ClsListEditDlg.h"

#include <optional>
#include <string>
#include <vector>

// The editor of the holiday rules. It edits FeiertagTabelle in place, so the calendar shows each change at
// once, and writes the holiday file when it closes; it also sets the two switches of the built-in Buß- und
// Bettag. The list shows every rule with its date in the year of SelectedDate.
class ClsEditFeiertageDlg : public ClsListEditDlg {
public:
    // Two slots stay free: one for the new rule and the empty one that ends the table.
    static constexpr int kMaxRules = kFeiertagSlots - 2;

    ClsEditFeiertageDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;

protected:
    void ClearFields() override;
    bool AddRecord() override;
    bool LoadRecord(int index) override;
    void Remove() override;

private:
    void OpenHolidayFile();
    void FillHolidayList(int select);
    void EnableRuleFields(int kinds);
    void ShowHoliday(const FeiertagSatz& rule);
    // The rule the form describes; nothing (after the field's message) when a value is out of range.
    std::optional<FeiertagSatz> ReadForm();
    bool ReadRule(FeiertagSatz& rule);
    bool ReadYears(FeiertagSatz& rule);
    // The table slot that list line shows now, also after the calendar re-sorted the table; -1 when gone.
    int SlotOfLine(int line) const;
    void StoreRule(const FeiertagSatz& rule);
    void CmChangeHoliday();
    void CmCloseHolidays();

    // Whether the holiday file can be written on close; false after text 1185.
    bool fileUsable_ = false;
    // The rules as listed, line by line, and the rule the form shows (the one a change replaces).
    std::vector<FeiertagSatz> listed_;
    std::optional<FeiertagSatz> shown_;
};

// The frame's command: runs the editor and repaints the calendar.
void RunHolidayEditor(platform::Window* frame);
