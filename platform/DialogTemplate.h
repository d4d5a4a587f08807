#pragma once

#include "platform/Module.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The kinds of controls a template can name, in the order the resource compiler numbers them.
enum class ControlKind : std::uint16_t {
    LeftText,
    CenterText,
    RightText,
    Icon,
    BlackFrame,
    GrayFrame,
    WhiteFrame,
    BlackRect,
    GrayRect,
    WhiteRect,
    GroupBox,
    Edit,
    PushButton,
    DefPushButton,
    CheckBox,
    AutoCheckBox,
    RadioButton,
    AutoRadioButton,
    ListBox,
    DropDownList,
    DropDown,
    HScrollBar,
    VScrollBar,
};

// Style bits of a control, as the resource compiler sets them.
namespace ControlStyle {
constexpr std::uint32_t TabStop = 1u << 0;
constexpr std::uint32_t Group = 1u << 1;
constexpr std::uint32_t Disabled = 1u << 2;
constexpr std::uint32_t Hidden = 1u << 3;
constexpr std::uint32_t Multiline = 1u << 4;
constexpr std::uint32_t WantReturn = 1u << 5;
constexpr std::uint32_t Password = 1u << 6;
constexpr std::uint32_t ReadOnly = 1u << 7;
constexpr std::uint32_t AutoHScroll = 1u << 8;
constexpr std::uint32_t VScroll = 1u << 9;
constexpr std::uint32_t HScroll = 1u << 10;
constexpr std::uint32_t Center = 1u << 11;
constexpr std::uint32_t Right = 1u << 12;
constexpr std::uint32_t Uppercase = 1u << 13;
constexpr std::uint32_t Sort = 1u << 14;
constexpr std::uint32_t Notify = 1u << 15;
constexpr std::uint32_t UseTabStops = 1u << 16;
constexpr std::uint32_t MultipleSel = 1u << 17;
constexpr std::uint32_t OwnerDraw = 1u << 18;
constexpr std::uint32_t NoPrefix = 1u << 19;
constexpr std::uint32_t Sunken = 1u << 20;
} // namespace ControlStyle

namespace DialogStyle {
constexpr std::uint16_t Caption = 1;
constexpr std::uint16_t SysMenu = 2;
constexpr std::uint16_t ModalFrame = 4;
constexpr std::uint16_t Border = 8;
} // namespace DialogStyle

struct ControlTemplate {
    ControlKind kind = ControlKind::LeftText;
    int id = -1;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    std::uint32_t style = 0;
    int limit = 0;    // 0: no edit limit
    std::string text; // Windows-1252

    bool Has(std::uint32_t bit) const { return (style & bit) != 0; }
};

struct DialogTemplate {
    unsigned id = 0;
    int width = 0, height = 0; // dialog units
    std::uint16_t style = 0;
    int points = 0;   // 0: the system font
    std::string face; // Windows-1252; empty for the system font
    std::string caption;
    std::vector<ControlTemplate> controls; // in tab order
};

// Either the template or a sentence saying what is wrong with it.
struct DecodedTemplate {
    std::optional<DialogTemplate> dialog;
    std::string error;
};

DecodedTemplate DecodeDialogTemplate(std::span<const std::byte> data);
DecodedTemplate LoadDialogTemplate(const Module& module, unsigned id);

} // namespace platform
