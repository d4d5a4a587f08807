/*
 * Draws the swatch through a painter that the constructor registers with the dialog for one item.
 * The painter captures this, so the object has to stay at its address while the dialog can still
 * paint. SetColor stores the colour and invalidates the item, and the next paint shows it.
 */
#include "ui/ClsColorControl.h"

#include "ui/GdiScope.h"

ClsColorControl::ClsColorControl(platform::Dialog& parent, int id, platform::Color colour)
    : parent_(parent), id_(id), colour_(colour) {
    parent_.SetItemPainter(
        id_, [this](platform::DeviceContext& dc, const platform::Rect& area) { EvPaint(dc, area); });
}

void ClsColorControl::SetColor(platform::Color colour) {
    colour_ = colour;
    parent_.InvalidateItem(id_);
}

void ClsColorControl::EvPaint(platform::DeviceContext& dc, const platform::Rect& area) const {
    dc.Rectangle(area.left, area.top, area.right, area.bottom);
    // One pixel is taken off each side so that the fill leaves the outline standing.
    dc.FillSolidRect(platform::Rect{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1}, colour_);
}
