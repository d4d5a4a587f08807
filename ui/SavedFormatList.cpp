/*
 * Compares names without regard to case and asks before a removal, giving both answers as plain
 * booleans.
 */
#include "ui/SavedFormatList.h"

#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "ui/RemovalQuestion.h"

bool ListHoldsFormat(const platform::Dialog& dialog, int list, std::string_view name) {
    for (int entry = 0; entry < dialog.GetCount(list); ++entry) {
        if (platform::CompareAnsiNoCase(dialog.GetString(list, entry), name) == 0) {
            return true;
        }
    }
    return false;
}

bool UserConfirmsFormatRemoval(platform::WindowHandle owner, std::string_view name, unsigned style) {
    // Closing the box or any answer but Yes counts as refusal, so style has to offer a Yes button.
    return platform::ShowMessageBox(owner, RemovalQuestion(name), LoadLangText(IDS_ATTENTION), style) ==
           platform::IDYES;
}
