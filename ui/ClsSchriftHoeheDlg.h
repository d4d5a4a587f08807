#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <optional>
#include <string_view>

// The lower and upper bound of the calendar cells' font height, beside the height of the last paint.
class ClsSchriftHoeheDlg : public platform::Dialog {
public:
    // currentHeight is the one the calendar window's last paint chose; it is only shown.
    ClsSchriftHoeheDlg(platform::Window* parent, const platform::Module& module, int currentHeight);

    void SetupWindow() override;
    void CmOk() override;

private:
    std::optional<int> ReadHeight(int id) const;

    int currentHeight_;
};

// A whole signed number and nothing else but blanks around it; nullopt otherwise.
std::optional<int> WholeNumber(std::string_view text);

void RunSchriftHoeheDialog(platform::Window* frame, int currentHeight);
