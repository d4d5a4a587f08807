/*
 * Moves the selection frame by first painting over the remembered one and then drawing the new
 * one, whose rectangle, view and year it stores for the next call. A null rectangle just drops the
 * memory. In the day view nothing is drawn, yet the rectangle is still stored.
 */
#include "ui/ClsMainWindow.h"
#include "ui/GdiScope.h"

using platform::Color;
using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr Color kBlack = platform::Rgb(0, 0, 0);
constexpr Color kWhite = platform::Rgb(255, 255, 255);
constexpr Color kMagenta = platform::Rgb(255, 0, 255);

// Left and top edges in one colour, from the lower left corner up and along the top; right and bottom
// edges in the other.
void DrawFrameEdges(DeviceContext& dc, const Rect& r, Color leftTop, Color rightBottom) {
    GdiOwned firstPen(dc, dc.CreatePen(platform::PS_SOLID, 1, leftTop));
    GdiOwned secondPen(dc, dc.CreatePen(platform::PS_SOLID, 1, rightBottom));
    // Declared after both pens, so it is destroyed before them.
    GdiSelection pen(dc, firstPen.Get());
    dc.MoveTo(r.left, r.bottom);
    dc.LineTo(r.left, r.top);
    dc.LineTo(r.right, r.top);
    pen.Select(secondPen.Get());
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left, r.bottom);
}

} // namespace

void ClsMainWindow::ForgetSelectionFrame() {
    selectionFrame_.mode = -1;
}

void ClsMainWindow::DrawSelectionFrame(DeviceContext& dc, const Rect* rect) {
    if (rect == nullptr) {
        ForgetSelectionFrame();
        return;
    }
    if (DisplayMode != VIEW_DAY) {
        const Color background = FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour;
        // On a white background a white edge would not show, so light grey replaces it.
        const Color highlight = background == kWhite ? platform::Rgb(192, 192, 192) : kWhite;
        // A rectangle remembered from another view or year does not belong to this picture and is
        // left alone.
        if (selectionFrame_.mode == DisplayMode && selectionFrame_.year == DisplayDate.year) {
            if (Optionen.Look3D) {
                // Swapping the two colours turns the old sunken frame into a raised one.
                DrawFrameEdges(dc, selectionFrame_.rect, highlight, kBlack);
            } else {
                DrawFrameEdges(dc, selectionFrame_.rect, background, background);
            }
        }
        if (Optionen.Look3D) {
            DrawFrameEdges(dc, *rect, kBlack, highlight);
        } else {
            DrawFrameEdges(dc, *rect, kMagenta, kMagenta);
        }
    }
    selectionFrame_ = {*rect, DisplayMode, DisplayDate.year};
}
