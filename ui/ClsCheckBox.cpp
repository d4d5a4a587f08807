#include "ui/ClsCheckBox.h"

#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "ui/StartupGlobals.h"

#include <cstdio>
#include <string>

using namespace idc::MiniEdit;

namespace {

constexpr int kFirstCategoryBox = 10;
constexpr int kLastCategoryBox = 25;
constexpr int kFirstGroupBox = 1310;
constexpr int kCategoryNameLimit = 20;
constexpr int kGroupNameLimit = 10;
constexpr int kBoxTextChars = 39;
constexpr int kEndResult = 2;

void WriteName(const char* section, const std::string& key, const std::string& name) {
    // A failed write leaves the file as it was; the box shows the name for this session anyway.
    WriteSetting(std::string(SETTINGS_ROOT) + section, key, name);
}

} // namespace

ClsCheckBox::ClsCheckBox(platform::Dialog& parent, int id, int twinId)
    : parent_(parent), id_(id), twinId_(twinId) {
    parent_.OnItemRightClick(id_, [this](platform::Point screen) { EvRButtonDown(screen); });
}

void ClsCheckBox::EvRButtonDown(platform::Point screen) {
    ClsMiniEdit edit(parent_, id_, screen);
    edit.Execute();
    // Escape leaves the name as it was, so the twin may take the box's name either way.
    if (twinId_ != 0) {
        parent_.SetItemText(twinId_, parent_.GetItemText(id_, kBoxTextChars));
    }
}

ClsMiniEdit::ClsMiniEdit(platform::Dialog& owner, int boxId, platform::Point position)
    : Dialog(&owner, *LangModule, IDD_MINI_EDIT), owner_(owner), boxId_(boxId), position_(position) {}

ClsMiniEdit::~ClsMiniEdit() = default;

bool ClsMiniEdit::IsCategory() const {
    return boxId_ >= kFirstCategoryBox && boxId_ <= kLastCategoryBox;
}

int ClsMiniEdit::NameLimit() const {
    return IsCategory() ? kCategoryNameLimit : kGroupNameLimit;
}

void ClsMiniEdit::SetupWindow() {
    Dialog::SetupWindow();
    SetItemText(kName, owner_.GetItemText(boxId_, kBoxTextChars));
    SetItemTextLimit(kName, NameLimit());
    MoveTo(position_);
}

void ClsMiniEdit::CmOk() {
    // Read as much as the limit lets the user type, so the last character is never dropped.
    const std::string name = GetItemText(kName, NameLimit());
    owner_.SetItemText(boxId_, name);
    if (IsCategory()) {
        FarbSatz& entry = FarbTabelle[static_cast<std::size_t>(boxId_)];
        std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
        const int category = boxId_ - kFirstCategoryBox + 1;
        WriteName("Layer", (category < 10 ? "Layer0" : "Layer") + std::to_string(category), name);
    } else {
        WriteName("Address", "SelectionMarker" + std::to_string(boxId_ - kFirstGroupBox + 1), name);
    }
    EndDialog(kEndResult);
}
