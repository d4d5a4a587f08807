#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <optional>
#include <string_view>

// The lower and upper bound of the calendar cells' font height, beside the height of the last paint.
class ClsSchriftHoeheDlg : public platform::Dialog {
public:
    ClsSchriftHoeheDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    std::optional<int> ReadHeight(int id) const;
};

// A whole signed number and nothing else but blanks around it; nullopt otherwise.
std::optional<int> WholeNumber(std::string_view text);

void RunSchriftHoeheDialog(platform::Window* frame);
