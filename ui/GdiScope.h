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

// A setting of the device context for a scope: the setter answers the setting it replaces, which returns at
// the scope's end; Set switches to another setting in between.
template <typename Value, Value (platform::DeviceContext::*Setter)(Value)> class DcSettingScope {
public:
    DcSettingScope(platform::DeviceContext& dc, Value value) : dc_(dc), previous_((dc.*Setter)(value)) {}
    ~DcSettingScope() { (dc_.*Setter)(previous_); }
    DcSettingScope(const DcSettingScope&) = delete;
    DcSettingScope& operator=(const DcSettingScope&) = delete;

    void Set(Value value) { (dc_.*Setter)(value); }

private:
    platform::DeviceContext& dc_;
    Value previous_;
};

// A font, pen or brush selected for a scope; Select switches to another of the same kind.
class GdiSelection : public DcSettingScope<platform::GdiObject, &platform::DeviceContext::SelectObject> {
public:
    using DcSettingScope::DcSettingScope;
    void Select(platform::GdiObject object) { Set(object); }
};

using TextColourScope = DcSettingScope<platform::Color, &platform::DeviceContext::SetTextColor>;
// platform::TA_*
using TextAlignScope = DcSettingScope<unsigned, &platform::DeviceContext::SetTextAlign>;
// platform::TRANSPARENT or OPAQUE
using BackgroundModeScope = DcSettingScope<int, &platform::DeviceContext::SetBkMode>;
