/*
 * Offers a Windows-like drawing interface on top of a DrawingSurface. Callers pass logical
 * coordinates; the ToDevice functions turn them into device units by the current map mode and the
 * surface's resolution, and the surface draws. Fonts, pens and brushes live in objects_ under
 * handles and take effect once selected; a selection of 0 stands for the stock object.
 * GetTextExtent and DPtoLP go the other way, from device to logical units. NewPage puts the
 * drawing attributes back to their defaults, so callers set them again on each page.
 */
#include "platform/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Handles by which callers know the stock objects, which are kept outside objects_; a selection
// slot holds 0 in their place.
constexpr GdiObject kStockFont = 1;
constexpr GdiObject kStockPen = 2;
constexpr GdiObject kStockBrush = 3;

// Logical units per inch of the paper mapping modes.
int UnitsPerInch(MapMode mode) {
    // LoMetric counts tenths of a millimetre, 25.4 mm to the inch; a twip is 1/1440 inch. 0 marks
    // the Text mode, where callers skip both the scaling and the flip of y.
    switch (mode) {
    case MapMode::LoMetric:
        return 254;
    case MapMode::Twips:
        return 1440;
    case MapMode::Text:
        break;
    }
    return 0;
}

// Rounds to the nearest whole number, halves away from zero. Integer division cuts towards zero,
// so a negative value is mirrored, rounded and mirrored back: 5 times 1/2 gives 3 and -5 gives -3.
// The product is formed in 64 bits, as large coordinates would overflow an int.
int ScaleRounded(long long value, long long numerator, long long denominator) {
    const long long scaled = value * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / denominator : -((-scaled + half) / denominator));
}

} // namespace

DeviceContext::DeviceContext(std::unique_ptr<DrawingSurface> surface) : surface_(std::move(surface)) {
    stockFont_.kind = Kind::Font;
    stockFont_.font.height = 16;
    stockFont_.font.weight = 700;
    stockPen_.kind = Kind::Pen;
    stockPen_.color = Rgb(0, 0, 0);
    stockBrush_.kind = Kind::Brush;
    stockBrush_.color = Rgb(255, 255, 255);
}

DeviceContext::~DeviceContext() = default;

GdiObject DeviceContext::Add(Object object) {
    // Handles count up and are not given out again after DeleteObject; the width cache in
    // CharacterWidth relies on that.
    const GdiObject handle = nextHandle_++;
    objects_.emplace(handle, std::move(object));
    return handle;
}

GdiObject DeviceContext::CreateFont(const FontSpec& spec) {
    Object font{Kind::Font, spec};
    return Add(std::move(font));
}

GdiObject DeviceContext::CreatePen(int style, int width, Color color) {
    // The values stand in the order kind, font, style, width, colour; a pen leaves the font at its
    // default.
    Object pen{Kind::Pen, {}, style, width, color};
    return Add(std::move(pen));
}

GdiObject DeviceContext::CreateSolidBrush(Color color) {
    Object brush{Kind::Brush, {}, PS_SOLID, 0, color};
    return Add(std::move(brush));
}

// Looks up the object's kind first, since that decides which of the three slots it goes to. An
// unknown handle changes nothing and returns kNoObject.
GdiObject DeviceContext::SelectObject(GdiObject object) {
    Kind kind;
    if (object == kStockFont) {
        kind = Kind::Font;
    } else if (object == kStockPen) {
        kind = Kind::Pen;
    } else if (object == kStockBrush) {
        kind = Kind::Brush;
    } else {
        const auto found = objects_.find(object);
        if (found == objects_.end()) {
            return kNoObject;
        }
        kind = found->second.kind;
    }
    GdiObject* slot = kind == Kind::Font  ? &selectedFont_
                      : kind == Kind::Pen ? &selectedPen_
                                          : &selectedBrush_;
    const GdiObject stock = kind == Kind::Font ? kStockFont : kind == Kind::Pen ? kStockPen : kStockBrush;
    // The caller gets a usable handle even for a stock object and can select it back. On a fresh
    // context selecting a pen with handle 7 returns 2; selecting 2 then returns 7 and sets the
    // slot to 0.
    const GdiObject previous = *slot == 0 ? stock : *slot;
    *slot = object == stock ? 0 : object;
    return previous;
}

bool DeviceContext::DeleteObject(GdiObject object) {
    // A selected object must stay, or objects_.at in Selected would throw at the next use.
    if (object == selectedFont_ || object == selectedPen_ || object == selectedBrush_) {
        return false;
    }
    return objects_.erase(object) == 1;
}

bool DeviceContext::OnlyStockObjectsSelected() const {
    return selectedFont_ == 0 && selectedPen_ == 0 && selectedBrush_ == 0;
}

const DeviceContext::Object& DeviceContext::Selected(Kind kind) const {
    const GdiObject handle = kind == Kind::Font  ? selectedFont_
                             : kind == Kind::Pen ? selectedPen_
                                                 : selectedBrush_;
    if (handle != 0) {
        return objects_.at(handle);
    }
    return kind == Kind::Font ? stockFont_ : kind == Kind::Pen ? stockPen_ : stockBrush_;
}

Color DeviceContext::SetTextColor(Color color) {
    // Like the setters below, returns the old value so that the caller can put it back.
    return std::exchange(textColor_, color);
}
Color DeviceContext::SetBkColor(Color color) {
    return std::exchange(bkColor_, color);
}
int DeviceContext::SetBkMode(int mode) {
    return std::exchange(bkMode_, mode);
}
unsigned DeviceContext::SetTextAlign(unsigned align) {
    return std::exchange(textAlign_, align);
}

int DeviceContext::ToDeviceX(int x) const {
    const int units = UnitsPerInch(mapMode_);
    return units == 0 ? x : ScaleRounded(x, surface_->Resolution(), units);
}

int DeviceContext::ToDeviceY(int y) const {
    const int units = UnitsPerInch(mapMode_);
    // In the paper modes y grows upwards, on the device downwards, hence the sign: at 300 units
    // per inch, -254 in LoMetric becomes 300.
    return units == 0 ? y : -ScaleRounded(y, surface_->Resolution(), units);
}

int DeviceContext::ToDeviceLength(int length) const {
    const int units = UnitsPerInch(mapMode_);
    return units == 0 ? length : ScaleRounded(length, surface_->Resolution(), units);
}

Rect DeviceContext::ToDevice(const Rect& r) const {
    // The flip of y can swap top and bottom, so the corners are sorted again.
    Point a = ToDevice(r.left, r.top);
    Point b = ToDevice(r.right, r.bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Returns the selected font itself in Text mode; otherwise it fills scaled and returns that, so
// the caller's scaled must live as long as the reference. The sign of the height is kept: -120
// twips at 300 units per inch give -25.
const FontSpec& DeviceContext::DeviceFont(FontSpec& scaled) const {
    const FontSpec& font = Selected(Kind::Font).font;
    if (UnitsPerInch(mapMode_) == 0) {
        return font;
    }
    scaled = font;
    scaled.height = font.height < 0 ? -ToDeviceLength(-font.height) : ToDeviceLength(font.height);
    return scaled;
}

void DeviceContext::MoveTo(int x, int y) {
    // Kept in logical units, so LineTo converts it with the map mode in force at that time.
    position_ = {x, y};
}

void DeviceContext::LineTo(int x, int y) {
    const Object& pen = Selected(Kind::Pen);
    // A null pen draws nothing but still moves the position. Other pens are at least one device
    // unit wide, even with width 0.
    if (pen.style != PS_NULL) {
        surface_->Line(ToDevice(position_.x, position_.y), ToDevice(x, y),
                       std::max(1, ToDeviceLength(pen.width)), pen.color);
    }
    position_ = {x, y};
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    const Rect device = ToDevice(Rect{left, top, right, bottom});
    const Object& pen = Selected(Kind::Pen);
    const Object& brush = Selected(Kind::Brush);
    if (pen.style == PS_NULL) {
        // Without an outline the filled area is one unit smaller to the right and below.
        surface_->Fill({device.left, device.top, device.right - 1, device.bottom - 1}, brush.color);
        return;
    }
    const int width = std::max(1, ToDeviceLength(pen.width));
    // The fill keeps clear of the outline: a 100 by 50 rectangle at 0,0 with width 2 is filled
    // from 2,2 to 98,48.
    surface_->Fill({device.left + width, device.top + width, device.right - width, device.bottom - width},
                   brush.color);
    surface_->Outline(device, width, pen.color);
}

void DeviceContext::FillRect(const Rect& rect, GdiObject brush) {
    const auto found = objects_.find(brush);
    // A handle that is unknown or belongs to a font or pen paints nothing.
    if (found != objects_.end() && found->second.kind == Kind::Brush) {
        surface_->Fill(ToDevice(rect), found->second.color);
    }
}

void DeviceContext::FillSolidRect(const Rect& rect, Color color) {
    surface_->Fill(ToDevice(rect), color);
}

void DeviceContext::Polygon(const std::vector<Point>& points) {
    std::vector<Point> device;
    device.reserve(points.size());
    for (const Point& p : points) {
        device.push_back(ToDevice(p.x, p.y));
    }
    // The fill comes first, so that the outline lies over its edge.
    surface_->FillPolygon(device, Selected(Kind::Brush).color);
    const Object& pen = Selected(Kind::Pen);
    if (pen.style != PS_NULL) {
        surface_->OutlinePolygon(device, std::max(1, ToDeviceLength(pen.width)), pen.color);
    }
}

void DeviceContext::InvertRect(const Rect& rect) {
    surface_->Invert(ToDevice(rect));
}

int DeviceContext::TextLeft(int x, std::string_view ansi, const FontSpec& font) {
    // x, the measured width and the result are all device units. Centred text 41 wide at 100
    // starts at 80, since the half is cut to 20.
    switch (textAlign_ & TA_HORIZONTAL_MASK) {
    case TA_CENTER:
        return x - surface_->TextWidth(ansi, font) / 2;
    case TA_RIGHT:
        return x - surface_->TextWidth(ansi, font);
    default:
        return x;
    }
}

void DeviceContext::TextOut(int x, int y, std::string_view ansi) {
    FontSpec scaled;
    const FontSpec& font = DeviceFont(scaled);
    const Point device = ToDevice(x, y);
    const Color* background = bkMode_ == OPAQUE ? &bkColor_ : nullptr;
    surface_->Text({TextLeft(device.x, ansi, font), device.y}, ansi, font, textColor_, background);
}

void DeviceContext::TabbedTextOut(int x, int y, std::string_view ansi, const std::vector<int>& tabStops,
                                  int tabOrigin) {
    int left = x;
    std::size_t start = 0;
    // A start equal to the size is still allowed, so an empty text, or one that ends in a tab,
    // gets an empty last piece.
    while (start <= ansi.size()) {
        const std::size_t tab = ansi.find('\t', start);
        const std::string_view piece =
            ansi.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        // left is the left edge of the piece, so the caller's alignment is set aside for this call
        // and put back afterwards.
        const unsigned align = std::exchange(textAlign_, TA_LEFT);
        TextOut(left, y, piece);
        textAlign_ = align;
        if (tab == std::string_view::npos) {
            break;
        }
        const int end = left + GetTextExtent(piece).cx;
        int next = end;
        for (int stop : tabStops) {
            // Takes the first stop beyond the end, so the stops must be in ascending order. With
            // origin 0, stops 20 and 60 and a piece that ends at 30, the next piece starts at 60.
            // Past the last stop it follows directly.
            if (tabOrigin + stop > end) {
                next = tabOrigin + stop;
                break;
            }
        }
        left = next;
        start = tab + 1;
    }
}

Size DeviceContext::GetTextExtent(std::string_view ansi) {
    FontSpec scaled;
    const FontSpec& font = DeviceFont(scaled);
    const int width = surface_->TextWidth(ansi, font);
    const int height = surface_->Metrics(font).height;
    const int units = UnitsPerInch(mapMode_);
    if (units == 0) {
        return {width, height};
    }
    // Back to logical units: 118 device units at 300 per inch are 100 in LoMetric.
    return {ScaleRounded(width, units, surface_->Resolution()),
            ScaleRounded(height, units, surface_->Resolution())};
}

int DeviceContext::CharacterWidth(char c) {
    // A logical width depends on the font and on the map mode, so both form the cache's key.
    return characterWidths_.Width(MeasuredFont{selectedFont_, mapMode_}, c,
                                  [this](char one) { return GetTextExtent(std::string_view(&one, 1)).cx; });
}

TextMetrics DeviceContext::GetTextMetrics() {
    FontSpec scaled;
    return surface_->Metrics(DeviceFont(scaled));
}

void DeviceContext::SetMapMode(MapMode mode) {
    mapMode_ = mode;
}

Point DeviceContext::DPtoLP(Point device) const {
    const int units = UnitsPerInch(mapMode_);
    if (units == 0) {
        return device;
    }
    const int resolution = surface_->Resolution();
    // Rounding makes the way back inexact: 1 twip at 300 units per inch becomes 0 device units and
    // comes back as 0.
    return {ScaleRounded(device.x, units, resolution), -ScaleRounded(device.y, units, resolution)};
}

Point DeviceContext::LPtoDP(Point logical) const {
    return ToDevice(logical.x, logical.y);
}

void DeviceContext::SetClipRect(const Rect& logical) {
    // Converted at once with the current map mode; a later SetMapMode does not convert it again.
    const Rect device = ToDevice(logical);
    surface_->SetClip(&device);
}

void DeviceContext::ClearClip() {
    surface_->SetClip(nullptr);
}

int DeviceContext::GetDeviceCaps(int index) const {
    switch (index) {
    case NUMCOLORS:
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return surface_->Resolution();
    case HORZRES:
        return surface_->DeviceSize().cx;
    case VERTRES:
        return surface_->DeviceSize().cy;
    case HORZSIZE:
        // Millimetres, with 25.4 written as 254 over 10: 2480 units at 300 per inch give 210.
        return ScaleRounded(surface_->DeviceSize().cx, 254, 10LL * surface_->Resolution());
    case VERTSIZE:
        return ScaleRounded(surface_->DeviceSize().cy, 254, 10LL * surface_->Resolution());
    default:
        return 0;
    }
}

int DeviceContext::Escape(int escape, Point& out) const {
    // A result of 1 means that out was filled; without paper, or for another escape, the result is
    // 0 and out stays as it was.
    const std::optional<PaperGeometry> paper = surface_->Paper();
    if (!paper) {
        return 0;
    }
    switch (escape) {
    case GETPHYSPAGESIZE:
        out = {paper->physicalSize.cx, paper->physicalSize.cy};
        return 1;
    case GETPRINTINGOFFSET:
        out = paper->printingOffset;
        return 1;
    default:
        return 0;
    }
}

bool DeviceContext::NewPage() {
    ResetAttributes();
    return surface_->NewPage();
}

void DeviceContext::ResetAttributes() {
    // The objects themselves stay in objects_, so their handles can be selected again or, now that
    // nothing holds them, deleted.
    selectedFont_ = selectedPen_ = selectedBrush_ = 0;
    textColor_ = Rgb(0, 0, 0);
    bkColor_ = Rgb(255, 255, 255);
    bkMode_ = OPAQUE;
    textAlign_ = TA_LEFT;
    position_ = {};
    mapMode_ = MapMode::Text;
    surface_->SetClip(nullptr);
}

} // namespace platform
