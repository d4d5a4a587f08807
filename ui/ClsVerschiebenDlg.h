#pragma once

#include "calendar/ClsListe.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <optional>
#include <string_view>

// Moves one appointment of the store to a new start, keeping its length, its lead time, its series and
// its notes. Results: 1 moved, 0 a wrong date (reported; nothing changed), 2 cancelled. A wrong time is
// reported and the dialog stays open.
class ClsVerschiebenDlg : public platform::Dialog {
public:
    // appointment: the identity of an appointment of TerminListe. One that has gone by OK is reported and
    // the dialog ends with 2.
    ClsVerschiebenDlg(platform::Window* parent, const platform::Module& module, RecordId appointment);

    void SetupWindow() override;
    void CmOk() override;

private:
    RecordId appointment_;
};

struct TypedTime {
    int hour = 0;
    int minute = 0;
    bool none = false; // the field was empty
};

// A time typed as "h", "h:mm", "h.mm" or "h-mm" within 0:00 to 24:00; nothing for any other text.
std::optional<TypedTime> ParseTypedTime(std::string_view text);
