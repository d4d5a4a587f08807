#include "ui/ClsAnmerkDlg.h"

using namespace idc::Notes;

ClsAnmerkDlg::ClsAnmerkDlg(platform::Window* parent, const platform::Module& module, TerminSatz& appointment)
    : Dialog(parent, module, IDD_NOTES), appointment_(appointment) {}

void ClsAnmerkDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemTextLimit(kNotesEdit, kMaxNotesChars);
    SetItemText(kNotesEdit, appointment_.notes);
}

void ClsAnmerkDlg::CmOk() {
    appointment_.SetNotes(GetItemText(kNotesEdit, kMaxNotesChars));
    EndDialog(1);
}
