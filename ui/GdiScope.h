#pragma once

#include "platform/DeviceContext.h"

// A font, pen or brush that lives for a scope; declare it before the selections that use it, so that it
// is deselected before it is deleted.
class GdiOwned {
public:
    GdiOwned(platform::DeviceContext& dc, platform::GdiObject object) : dc_(dc), object_(object) {}
    ~GdiOwned() { dc_.DeleteObject(object_); }
    GdiOwned(const GdiOwned&) = delete;
    GdiOwned& operator=(const GdiOwned&) = delete;

    platform::GdiObject Get() const { return object_; }

private:
    platform::DeviceContext& dc_;
    platform::GdiObject object_;
};

// Selects an object for a scope; Select switches to another of the same kind, and the one selected
// before the scope returns at its end.
class GdiSelection {
public:
    GdiSelection(platform::DeviceContext& dc, platform::GdiObject object)
        : dc_(dc), previous_(dc.SelectObject(object)) {}
    ~GdiSelection() { dc_.SelectObject(previous_); }
    GdiSelection(const GdiSelection&) = delete;
    GdiSelection& operator=(const GdiSelection&) = delete;

    void Select(platform::GdiObject object) { dc_.SelectObject(object); }

private:
    platform::DeviceContext& dc_;
    platform::GdiObject previous_;
};

// The text colour for a scope; Set switches to another, and the colour before the scope returns at its end.
class TextColourScope {
public:
    TextColourScope(platform::DeviceContext& dc, platform::Color colour)
        : dc_(dc), previous_(dc.SetTextColor(colour)) {}
    ~TextColourScope() { dc_.SetTextColor(previous_); }
    TextColourScope(const TextColourScope&) = delete;
    TextColourScope& operator=(const TextColourScope&) = delete;

    void Set(platform::Color colour) { dc_.SetTextColor(colour); }

private:
    platform::DeviceContext& dc_;
    platform::Color previous_;
};

// The text alignment (platform::TA_*) for a scope; Set switches to another.
class TextAlignScope {
public:
    TextAlignScope(platform::DeviceContext& dc, unsigned align)
        : dc_(dc), previous_(dc.SetTextAlign(align)) {}
    ~TextAlignScope() { dc_.SetTextAlign(previous_); }
    TextAlignScope(const TextAlignScope&) = delete;
    TextAlignScope& operator=(const TextAlignScope&) = delete;

    void Set(unsigned align) { dc_.SetTextAlign(align); }

private:
    platform::DeviceContext& dc_;
    unsigned previous_;
};

// The background mode (platform::TRANSPARENT or OPAQUE) for a scope.
class BackgroundModeScope {
public:
    BackgroundModeScope(platform::DeviceContext& dc, int mode) : dc_(dc), previous_(dc.SetBkMode(mode)) {}
    ~BackgroundModeScope() { dc_.SetBkMode(previous_); }
    BackgroundModeScope(const BackgroundModeScope&) = delete;
    BackgroundModeScope& operator=(const BackgroundModeScope&) = delete;

private:
    platform::DeviceContext& dc_;
    int previous_;
};
