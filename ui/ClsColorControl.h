#pragma once

#include "platform/DeviceContext.h"
#include "platform/Dialog.h"

// A colour swatch on an owner-drawn button of a dialog: a black outline filled with its colour. A click
// reaches the dialog as the button's command.
class ClsColorControl {
public:
    ClsColorControl(platform::Dialog& parent, int id, platform::Color colour);

    void SetColor(platform::Color colour);
    platform::Color Color() const { return colour_; }

private:
    void EvPaint(platform::DeviceContext& dc, const platform::Rect& area) const;

    platform::Dialog& parent_;
    int id_;
    platform::Color colour_;
};
