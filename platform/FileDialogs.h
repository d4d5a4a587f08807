#pragma once

#include "platform/NestedSeam.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One entry of a file dialog's type list; Windows-1252 texts.
struct FileType {
    std::string name;    // "Termine (*.kvt)"
    std::string pattern; // "*.kvt", several separated by ';'
};

// Texts are Windows-1252; paths are the system's own bytes, as File takes them.
struct FileDialogSetup {
    std::vector<FileType> types;
    int typeIndex = 1; // 1-based: the type chosen at the start
    std::string initialDirectory;
    std::string defaultExtension; // without the dot; added only when the typed name has none
};

struct FileDialogAnswer {
    std::string path;
    int typeIndex = 1; // the type finally chosen
};

// The modal Open and Save-as dialogs, owned by no window. Both need the directory of the name to exist;
// Open needs the file too. Neither asks before a file is overwritten: the caller does. Nothing when
// cancelled. While a FileDialogScript is installed, it answers instead of a user.
std::optional<FileDialogAnswer> RunOpenFileDialog(const FileDialogSetup& setup);
std::optional<FileDialogAnswer> RunSaveFileDialog(const FileDialogSetup& setup);

enum class FileDialogKind { Open, Save };

// Test seam: while an instance lives, the file dialogs are answered from it in order. A dialog it does
// not expect, or one of the other kind, is recorded as a failure and cancelled; expectations left over
// count as failures too.
class FileDialogScript : public NestedSeam<FileDialogScript> {
public:
    struct Request {
        FileDialogKind kind;
        FileDialogSetup setup;
    };

    // The next dialog is of this kind and ends with the answer, or is cancelled when there is none.
    void Expect(FileDialogKind kind, std::optional<FileDialogAnswer> answer);
    // What the dialogs run so far were asked, expected or not.
    const std::vector<Request>& Shown() const { return shown_; }
    std::vector<std::string> Failures() const;

    std::optional<FileDialogAnswer> Answer(FileDialogKind kind, const FileDialogSetup& setup);

private:
    struct Expectation {
        FileDialogKind kind;
        std::optional<FileDialogAnswer> answer;
    };
    std::deque<Expectation> expected_;
    std::vector<Request> shown_;
    std::vector<std::string> failures_;
};

} // namespace platform
