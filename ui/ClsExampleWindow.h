#pragma once

#include "calendar/Optionen.h"
#include "platform/DeviceContext.h"
#include "platform/Dialog.h"

#include <functional>

// The colour dialog's preview: a piece of the calendar drawn with the colours being edited.
class ClsExampleWindow {
public:
    // look3D tells whether the raised edges are shown.
    ClsExampleWindow(platform::Dialog& parent, int id, const FarbTabelleTyp& colours,
                     std::function<bool()> look3D);

    void Redraw();

    static void DrawExample(platform::DeviceContext& dc, const platform::Rect& area,
                            const FarbTabelleTyp& colours, bool look3D);

private:
    platform::Dialog& parent_;
    int id_;
};
