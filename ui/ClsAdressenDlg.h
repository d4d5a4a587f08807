#pragma once

#include "calendar/AdressSatz.h"
#include "calendar/ClsAdrListe.h"
#include "language/ResourceIds.h"
#include "ui/ClsCheckBox.h"
#include "ui/ClsListEditDlg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The postal block of an address for the clipboard: firm lines, salutation and name, street and town.
std::string PostalBlock(const AdressSatz& record, std::string_view lineBreak);

// The modal address book: the addresses of the ticked groups in combo box 140 and a form of one address.
// It ends with the id of the address shown, 0 when opened without a link and nothing was chosen, or -2
// when no address is shown.
class ClsAdressenDlg : public ClsListEditDlg {
public:
    static constexpr int kGroups = 8;
    static constexpr int kNoLink = -1;
    static constexpr int kNoneShown = -2;

    // currentId: the address to show first; -1 for none from the frame, 0 for an appointment without one.
    ClsAdressenDlg(platform::Window* parent, unsigned templateId, ClsAdrListe& store, int currentId);
    ~ClsAdressenDlg() override;
    ClsAdressenDlg(const ClsAdressenDlg&) = delete;
    ClsAdressenDlg& operator=(const ClsAdressenDlg&) = delete;

    void SetupWindow() override;

protected:
    void Remove() override;
    void ClearFields() override;
    bool AddRecord() override;
    bool LoadRecord(int index) override;
    bool CanAdd() override;

private:
    std::uint16_t GroupMask() const;
    bool ShowList(int id);
    const AdressSatz* SelectedRecord() const;
    const AdressSatz* FindById(int id) const;
    void ShowRecord(int id);
    void FillForm(const AdressSatz& record);
    void ShowDate(int item, const AdressDatum& date);
    bool ReadDate(int item, AdressDatum& date);
    bool ReadForm(AdressSatz& record);
    void SetFilters(bool ticked);
    void CmChangeAddress();
    void CmCopy();
    void CmCloseAddress();
    void PrintLabels();
    void CmSearch();
    int SearchStart() const;
    void ShowFound(const AdressSatz& found);
    bool ParentAllowsRemoval(std::uint16_t id) const;

    std::vector<std::unique_ptr<ClsCheckBox>> filterBoxes_;
    ClsAdrListe& store_;
    AdressSatz form_;
    int listed_ = 0;
    int currentId_;
    // The address found last, by id, so that a changed store never leaves it pointing elsewhere.
    int searchId_;
    char searchText_[40] = {};
    std::uint8_t searchFromFirst_ = 1;
};

// Runs the address book over AdressListe in the template that the LargeDialogs option chooses and gives
// its result.
int RunAddressBook(platform::Window* parent, int currentId);
