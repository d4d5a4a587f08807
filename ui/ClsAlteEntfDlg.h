#pragma once

#include "calendar/DatumZeit.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <optional>
#include <string_view>

// Deletes every appointment of a date range after a question; a yearly series whose head goes on from
// its next occurrence. Ends with 2, whether anything was deleted or not.
class ClsAlteEntfDlg : public platform::Dialog {
public:
    ClsAlteEntfDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    std::optional<DatumZeit> ReadDay(int id, unsigned wrongText, int hour, int minute);
    bool Confirmed(const DatumZeit& from, const DatumZeit& to);
};

// The appointments starting before to whose end is not after to, from the first starting at or after
// from; the next occurrence of a deleted yearly head becomes the head.
void DeleteAppointmentsBetween(const DatumZeit& from, const DatumZeit& to);

// The frame's command: with an empty store it says so, otherwise it runs the dialog.
void RunDeleteOldCommand(platform::Window* frame);
