#pragma once

#include "platform/CharacterWidthCache.h"
#include "platform/Color.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// Covers left..right-1 and top..bottom-1.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Fonts, pens and brushes are named by handles; 0 names none.
using GdiObject = std::uint32_t;
constexpr GdiObject kNoObject = 0;

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_HORIZONTAL_MASK = 6;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

enum class MapMode { Text, LoMetric, Twips };

constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;

struct FontSpec {
    // Positive: the height of the character cell (ascent plus descent); negative: the character height.
    int height = 0;
    int weight = 400;
    int pitchAndFamily = 0;
    std::string face = "Arial";
    bool italic = false;
};

// Printer escapes: the whole sheet, and the offset of the printable area from the sheet's corner.
constexpr int GETPHYSPAGESIZE = 12;
constexpr int GETPRINTINGOFFSET = 13;

// A sheet of paper in device units; the context's origin is the printable area's corner.
struct PaperGeometry {
    Point printingOffset;
    Size physicalSize;
};

struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;
};

// What a backend must be able to do; the device context keeps every other piece of state.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;
    // Device units per inch, for the mapping modes of paper.
    virtual int Resolution() const = 0;
    virtual Size DeviceSize() const = 0;
    // Lines exclude their end point; a width of 0 or less draws nothing.
    virtual void Line(Point from, Point to, int width, Color color) = 0;
    // Fills left..right-1 x top..bottom-1.
    virtual void Fill(const Rect& rect, Color color) = 0;
    virtual void Outline(const Rect& rect, int width, Color color) = 0;
    virtual void FillPolygon(const std::vector<Point>& points, Color color) = 0;
    virtual void OutlinePolygon(const std::vector<Point>& points, int width, Color color) = 0;
    virtual void Invert(const Rect& rect) = 0;
    // y is the top of the character cell.
    virtual void Text(Point topLeft, std::string_view ansi, const FontSpec& font, Color color,
                      const Color* background) = 0;
    virtual int TextWidth(std::string_view ansi, const FontSpec& font) = 0;
    virtual TextMetrics Metrics(const FontSpec& font) = 0;
    virtual void SetClip(const Rect* rect) = 0;
    // Paper only: the sheet, for the printer escapes.
    virtual std::optional<PaperGeometry> Paper() const { return std::nullopt; }
    // Paper only: ends the sheet and starts the next; false where there is none or the job is cancelled.
    virtual bool NewPage() { return false; }
};

// The drawing calls the painters use. Logical coordinates go through the mapping mode; the state of
// selected objects, colours and alignment is kept here, so that every backend behaves alike.
class DeviceContext {
public:
    explicit DeviceContext(std::unique_ptr<DrawingSurface> surface);
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    GdiObject CreateFont(const FontSpec& spec);
    GdiObject CreatePen(int style, int width, Color color);
    GdiObject CreateSolidBrush(Color color);
    // Selects a created object and returns the one of the same kind that it replaces.
    GdiObject SelectObject(GdiObject object);
    // False for an unknown handle or one still selected.
    bool DeleteObject(GdiObject object);

    Color SetTextColor(Color color);
    Color GetTextColor() const { return textColor_; }
    Color SetBkColor(Color color);
    int SetBkMode(int mode);
    unsigned SetTextAlign(unsigned align);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(const Rect& rect, GdiObject brush);
    void FillSolidRect(const Rect& rect, Color color);
    void Polygon(const std::vector<Point>& points);
    void InvertRect(const Rect& rect);
    void TextOut(int x, int y, std::string_view ansi);
    // Tab stops are relative to tabOrigin; a tab moves to the next stop beyond the current position.
    void TabbedTextOut(int x, int y, std::string_view ansi, const std::vector<int>& tabStops, int tabOrigin);
    Size GetTextExtent(std::string_view ansi);
    // GetTextExtent's width of the one character, from memory after its first time in the selected font.
    int CharacterWidth(char c);
    TextMetrics GetTextMetrics();

    void SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return mapMode_; }
    Point DPtoLP(Point device) const;
    Point LPtoDP(Point logical) const;
    void SetClipRect(const Rect& logical);
    void ClearClip();
    int GetDeviceCaps(int index) const;
    // GETPHYSPAGESIZE or GETPRINTINGOFFSET in device units into out; above 0 when the device answers.
    int Escape(int escape, Point& out) const;
    // EndPage and StartPage: the next sheet begins with a fresh context's attributes. False when the job
    // has no further sheet (it was cancelled, or the device is not paper).
    bool NewPage();

    // Puts selections, colours, modes and clipping back to a fresh context's, as a new printed sheet does.
    void ResetAttributes();

    // For tests: objects created and not yet deleted, and whether only the stock objects are selected.
    std::size_t LiveObjectCount() const { return objects_.size(); }
    bool OnlyStockObjectsSelected() const;

    DrawingSurface& Surface() { return *surface_; }

private:
    enum class Kind { Font, Pen, Brush };
    // Handles are never used twice, and a selected font cannot change: the pair names the widths.
    struct MeasuredFont {
        GdiObject font = kNoObject;
        MapMode mapMode = MapMode::Text;

        friend bool operator==(const MeasuredFont&, const MeasuredFont&) = default;
    };
    struct Object {
        Kind kind;
        FontSpec font;
        int style = PS_SOLID;
        int width = 1;
        Color color = 0;
    };

    const Object& Selected(Kind kind) const;
    GdiObject Add(Object object);
    int ToDeviceX(int x) const;
    int ToDeviceY(int y) const;
    int ToDeviceLength(int length) const;
    Point ToDevice(int x, int y) const { return {ToDeviceX(x), ToDeviceY(y)}; }
    Rect ToDevice(const Rect& r) const;
    // The selected font in device units: itself where logical units are device units, else its copy in
    // scaled. Text is measured often, one character at a time too, so the font is not copied for it.
    const FontSpec& DeviceFont(FontSpec& scaled) const;
    // Left-aligned text is not measured: its width moves nothing.
    int TextLeft(int x, std::string_view ansi, const FontSpec& font);

    std::unique_ptr<DrawingSurface> surface_;
    std::unordered_map<GdiObject, Object> objects_;
    GdiObject nextHandle_ = 100;
    GdiObject selectedFont_ = 0;
    GdiObject selectedPen_ = 0;
    GdiObject selectedBrush_ = 0;
    CharacterWidthCache<MeasuredFont> characterWidths_;
    Object stockFont_;
    Object stockPen_;
    Object stockBrush_;
    Color textColor_ = Rgb(0, 0, 0);
    Color bkColor_ = Rgb(255, 255, 255);
    int bkMode_ = OPAQUE;
    unsigned textAlign_ = TA_LEFT;
    Point position_;
    MapMode mapMode_ = MapMode::Text;
};

} // namespace platform
