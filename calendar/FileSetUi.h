#pragma once

#include <optional>
#include <string>
#include <vector>

// One entry of a file dialog's type list.
struct FileFilter {
    std::string name;    // "Termine (*.kvt)"
    std::string pattern; // "*.kvt"
};

struct FileDialogRequest {
    std::vector<FileFilter> filters;
    int filterIndex = 1; // 1-based: the type chosen at the start
    std::string initialDirectory;
    std::string defaultExtension; // added only when the typed name has none
    bool fileMustExist = false;   // the Open dialog; both dialogs need an existing directory
};

struct FileDialogChoice {
    std::string path;
    int filterIndex = 1; // the type finally chosen
};

// What the file set asks of the user interface. The frame fills it; tests answer it. No interface means
// every dialog is cancelled and every protected file refused.
class FileSetUi {
public:
    virtual ~FileSetUi() = default;

    // The common Open and Save-as dialogs; nothing when cancelled. Neither asks before overwriting.
    virtual std::optional<FileDialogChoice> OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogChoice> SaveFileDialog(const FileDialogRequest& request) = 0;
    // The modal password prompt over the calendar window: true when the typed text equals expected.
    virtual bool AskPassword(const char* expected) = 0;
    // After a protected file was opened.
    virtual void RepaintView() = 0;
};
