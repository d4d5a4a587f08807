/*
 * Paints a small two-day piece of the calendar into a dialog control, using a colour table owned
 * by the caller. The constructor registers a painter with the parent dialog, and Redraw only
 * invalidates the control, which leads back to that painter. DrawExample does the work in layers:
 * background, cells, dividing line, optional raised edges, then the texts.
 */
#include "ui/ClsExampleWindow.h"

#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "ui/GdiScope.h"

#include <utility>

namespace {

constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Color kLightGrey = platform::Rgb(192, 192, 192);
constexpr platform::Color kBlack = platform::Rgb(0, 0, 0);
constexpr int kVariableSwiss = 0x22; // VARIABLE_PITCH | FF_SWISS

platform::FontSpec ExampleFont(int height) {
    platform::FontSpec font;
    font.height = height;
    font.weight = 700;
    font.pitchAndFamily = kVariableSwiss;
    return font;
}

void WriteIn(platform::DeviceContext& dc, int x, int y, unsigned text, platform::Color colour) {
    const TextColourScope scope(dc, colour);
    dc.TextOut(x, y, LoadLangText(text));
}

// Light upper and left edges and a dark right one, as the calendar draws its raised cells.
void DrawRaisedEdges(platform::DeviceContext& dc, int left, int right, int middle, int top, int height,
                     platform::Color background) {
    // White edges would vanish on a white cell, so light grey takes their place there.
    const GdiOwned light(dc, dc.CreatePen(platform::PS_SOLID, 1, background == kWhite ? kLightGrey : kWhite));
    const GdiOwned dark(dc, dc.CreatePen(platform::PS_SOLID, 1, kBlack));
    // Declared after the two pens and therefore destroyed before them, as GDI does not allow
    // deleting a pen that is still selected.
    GdiSelection pen(dc, light.Get());
    dc.MoveTo(middle + 1, top);
    dc.LineTo(middle + 1, height - 1);
    dc.MoveTo(left + 1, top);
    dc.LineTo(right - 1, top);
    pen.Select(dark.Get());
    // Continues from the upper right corner, where the last light line ended, so the pen is
    // changed without a MoveTo in between.
    dc.LineTo(right - 1, height);
}

} // namespace

ClsExampleWindow::ClsExampleWindow(platform::Dialog& parent, int id, const FarbTabelleTyp& colours,
                                   std::function<bool()> look3D)
    : parent_(parent), id_(id) {
    // The painter holds a reference to colours, not a copy: the table must outlive the painter,
    // and edits to it show at the next repaint. look3D is likewise asked anew at each painting.
    parent_.SetItemPainter(
        id_, [&colours, look3D = std::move(look3D)](platform::DeviceContext& dc, const platform::Rect& area) {
            DrawExample(dc, area, colours, look3D());
        });
}

void ClsExampleWindow::Redraw() {
    parent_.InvalidateItem(id_);
}

// Sizes follow from the control's area, in whole pixels. With a width of 204 and a height of 120,
// small is 20, large is 30, the cells reach from 12 down to 120 and divide at 100. The day names
// stand at 12, and the four priorities follow at 40, 60, 80 and 100, filling the cell exactly.
void ClsExampleWindow::DrawExample(platform::DeviceContext& dc, const platform::Rect& area,
                                   const FarbTabelleTyp& colours, bool look3D) {
    const int w = area.Width();
    const int h = area.bottom - area.top;
    {
        const GdiOwned viewBackground(dc, dc.CreateSolidBrush(colours[FARB_BACKGROUND_PROGRAM].colour));
        const GdiSelection brush(dc, viewBackground.Get());
        dc.Rectangle(0, 0, w, h);
    }
    const int small = h / 6;
    const int large = small * 3 / 2;
    const GdiOwned smallFont(dc, dc.CreateFont(ExampleFont(small)));
    const GdiOwned largeFont(dc, dc.CreateFont(ExampleFont(large)));
    GdiSelection font(dc, largeFont.Get());

    int left = 0;
    const int right = w - 4;
    int middle = (w - 4) / 2;
    int top = h / 10;
    const platform::Color cellBackground = colours[FARB_BACKGROUND_APPOINTMENTS].colour;
    {
        const GdiOwned cells(dc, dc.CreateSolidBrush(cellBackground));
        const GdiSelection brush(dc, cells.Get());
        dc.Rectangle(left, top, right, h);
    }
    // Without this the texts would be drawn on boxes of the context's background colour instead of
    // the cell's.
    const BackgroundModeScope transparent(dc, platform::TRANSPARENT);
    dc.MoveTo(middle, top);
    dc.LineTo(middle, h);
    if (look3D) {
        DrawRaisedEdges(dc, left, right, middle, top, h, cellBackground);
    }

    left += 4;
    middle += 4;
    WriteIn(dc, left, top, IDS_SATURDAY_SHORT, colours[FARB_WEEK_DAYS].colour);
    WriteIn(dc, middle, top, IDS_SUNDAY_SHORT, colours[FARB_PUBLIC_HOLIDAYS].colour);

    top += large - 2;
    font.Select(smallFont.Get());
    WriteIn(dc, left, top, IDS_EXAMPLE_DONE, colours[FARB_APPOINTMENTS_FINISHED].colour);
    const std::pair<unsigned, int> priorities[] = {
        {IDS_EXAMPLE_LESS_IMPORTANT, FARB_APPOINTMENTS_LESS_IMPORTANT},
        {IDS_EXAMPLE_NORMAL, FARB_APPOINTMENTS_NORMAL},
        {IDS_EXAMPLE_IMPORTANT, FARB_APPOINTMENTS_IMPORTANT},
        {IDS_EXAMPLE_VERY_IMPORTANT, FARB_APPOINTMENTS_VERY_IMPORTANT},
    };
    for (const auto& [text, item] : priorities) {
        WriteIn(dc, middle, top, text, colours[item].colour);
        top += small;
    }
}
