#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <cstdint>

// Asks for the text of an address search and where it starts. It ends with 1 after "Suchen", having
// written the text and both choices into the caller's fields, and with 2 on Cancel.
class ClsAdrSuchenDlg : public platform::Dialog {
public:
    static constexpr int kTextSize = 40;

    // text: kTextSize bytes, NUL-terminated.
    ClsAdrSuchenDlg(platform::Window* parent, char* text, std::uint8_t* fromFirst,
                    std::uint8_t* caseSensitive);
    ~ClsAdrSuchenDlg() override;
    ClsAdrSuchenDlg(const ClsAdrSuchenDlg&) = delete;
    ClsAdrSuchenDlg& operator=(const ClsAdrSuchenDlg&) = delete;

    void SetupWindow() override;

private:
    void CmSearch();

    char* text_;
    std::uint8_t* fromFirst_;
    std::uint8_t* caseSensitive_;
};
