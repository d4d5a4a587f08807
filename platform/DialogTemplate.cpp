/*
 * Turns the bytes of a dialog resource into a DialogTemplate, or into a sentence saying why they
 * cannot be one. LoadDialogTemplate finds the bytes in a module, passes them to
 * DecodeDialogTemplate and adds the id to the result, or the id and module path to the error. One
 * ResourceReader runs through the header and then the controls, so the order of the reads is the
 * layout of the format.
 */
#include "platform/DialogTemplate.h"

#include "platform/ResourceReader.h"

namespace platform {

namespace {

// The highest kind number accepted; a kind added to the enum after this one is refused until the
// constant follows.
constexpr unsigned kLastKind = static_cast<unsigned>(ControlKind::VScrollBar);

DecodedTemplate Failure(std::string error) {
    return {std::nullopt, std::move(error)};
}

// Returns the error, or nothing on success; control is written only on success.
std::optional<std::string> ReadControl(ResourceReader& reader, ControlTemplate& control) {
    const auto kind = reader.U16();
    const auto id = reader.I16();
    const auto x = reader.U16();
    const auto y = reader.U16();
    const auto width = reader.U16();
    const auto height = reader.U16();
    const auto style = reader.U32();
    const auto limit = reader.U16();
    const auto text = reader.ShortText();
    // This tests for presence and not for value, so a field holding 0 passes.
    if (!kind || !id || !x || !y || !width || !height || !style || !limit || !text) {
        return "the template ends inside a control";
    }
    // Checked before the cast below, so that no control carries a kind outside the enum.
    if (*kind > kLastKind) {
        return "control " + std::to_string(*id) + " has the unknown kind " + std::to_string(*kind);
    }
    control = {static_cast<ControlKind>(*kind), *id, *x, *y, *width, *height, *style, *limit, *text};
    return std::nullopt;
}

} // namespace

DecodedTemplate DecodeDialogTemplate(std::span<const std::byte> data) {
    ResourceReader reader(data);
    DialogTemplate dialog;
    const auto width = reader.U16();
    const auto height = reader.U16();
    const auto style = reader.U16();
    const auto points = reader.U8();
    const auto face = reader.ShortText();
    const auto caption = reader.ShortText();
    const auto count = reader.U16();
    if (!width || !height || !style || !points || !face || !caption || !count) {
        return Failure("the template ends inside its header");
    }
    dialog.width = *width;
    dialog.height = *height;
    dialog.style = *style;
    dialog.points = *points;
    dialog.face = *face;
    dialog.caption = *caption;
    for (unsigned i = 0; i < *count; ++i) {
        ControlTemplate control;
        if (const auto error = ReadControl(reader, control)) {
            return Failure(*error);
        }
        dialog.controls.push_back(std::move(control));
    }
    // Leftover bytes mean that the control count and the data disagree, so the whole template is
    // refused.
    if (!reader.AtEnd()) {
        return Failure("the template has bytes after its last control");
    }
    return {std::move(dialog), {}};
}

DecodedTemplate LoadDialogTemplate(const Module& module, unsigned id) {
    const auto data = module.FindResource(ResourceType::Dialog, id);
    if (!data) {
        return Failure("dialog template " + std::to_string(id) + " is missing in " + module.Path());
    }
    auto decoded = DecodeDialogTemplate(*data);
    if (decoded.dialog) {
        decoded.dialog->id = id;
    } else {
        decoded.error =
            "dialog template " + std::to_string(id) + " of " + module.Path() + ": " + decoded.error;
    }
    return decoded;
}

} // namespace platform
