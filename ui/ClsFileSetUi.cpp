/*
 * Translates between the file set's own request and answer types and the platform's file dialogs,
 * so that the file set need not know the windows. A cancelled dialog travels back as an empty
 * optional.
 */
#include "ui/ClsFileSetUi.h"

#include "platform/FileDialogs.h"
#include "ui/ClsPasswortDlg.h"
#include "ui/MainViewRepaint.h"
#include "ui/StartupGlobals.h"

namespace {

platform::FileDialogSetup SetupOf(const FileDialogRequest& request) {
    platform::FileDialogSetup setup;
    // The filters keep their order, because typeIndex refers to a position among them.
    for (const FileFilter& filter : request.filters) {
        setup.types.push_back({filter.name, filter.pattern});
    }
    setup.typeIndex = request.filterIndex;
    setup.initialDirectory = request.initialDirectory;
    setup.defaultExtension = request.defaultExtension;
    return setup;
}

std::optional<FileDialogChoice> ChoiceOf(const std::optional<platform::FileDialogAnswer>& answer) {
    if (!answer) {
        return std::nullopt;
    }
    return FileDialogChoice{answer->path, answer->typeIndex};
}

} // namespace

std::optional<FileDialogChoice> ClsFileSetUi::OpenFileDialog(const FileDialogRequest& request) {
    return ChoiceOf(platform::RunOpenFileDialog(SetupOf(request)));
}

std::optional<FileDialogChoice> ClsFileSetUi::SaveFileDialog(const FileDialogRequest& request) {
    return ChoiceOf(platform::RunSaveFileDialog(SetupOf(request)));
}

bool ClsFileSetUi::AskPassword(const char* expected) {
    if (LangModule == nullptr) {
        return false;
    }
    ClsPasswortDlg prompt(ShownMainView(), *LangModule, expected);
    // Only the result 1 counts as accepted; however else the prompt ends, the password is refused.
    return prompt.Execute() == 1;
}

void ClsFileSetUi::RepaintView() {
    RepaintMainView(false);
}

ClsFileSetUi& ProgramFileSetUi() {
    // Created at the first call and kept until the program ends, so the reference stays valid
    // throughout.
    static ClsFileSetUi ui;
    return ui;
}
