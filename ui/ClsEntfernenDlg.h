#pragma once

#include "calendar/TerminSatz.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <string>

// Deletes the store's current appointment (held by its identity from the dialog's construction on) together
// with the later repetitions of its series that the user puts in the delete list. Repetitions of a yearly
// series without end cannot be kept. Results: 1 after the deletions, 2 when cancelled with nothing deleted.
class ClsEntfernenDlg : public platform::Dialog {
public:
    ClsEntfernenDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    void FillRepetitions(int list);
    void MoveEntry(int from, int to);
    void EvDeleteListDblClk();

    RecordId appointment_;
    bool yearlySeries_ = false;
};

// How a repetition of the series is listed.
std::string RepetitionEntry(const TerminSatz& record);
