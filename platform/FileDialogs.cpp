/*
 * Shows the modal Open and Save-as dialogs, or lets an installed script stand in for the user.
 * Both public functions end in RunFileDialog, which asks for a script first and otherwise builds a
 * Qt dialog. Texts arrive as Windows-1252 and paths as system bytes, so each is converted by its
 * own helper on the way into Qt, and the chosen path is converted back on the way out. The script
 * takes its expectations from the front of a queue and keeps a record of requests and mismatches.
 */
#include "platform/FileDialogs.h"

#include "platform/Charset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace platform {

namespace {

QString FromAnsi(std::string_view text) {
    return QString::fromStdU16String(Cp1252ToUtf16(text));
}

// Paths use Qt's file name coding, not Windows-1252; ToSystemPath is the reverse step.
QString FromSystemPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Qt takes a type's patterns from the parentheses that end its name, separated by blanks.
QString QtNameFilter(const FileType& type) {
    QString patterns = FromAnsi(type.pattern);
    // "*.kvt;*.bak" becomes "*.kvt *.bak"; simplified() then drops the surplus blanks that stray
    // separators leave.
    patterns.replace(u';', u' ');
    patterns = patterns.simplified();
    if (patterns.isEmpty()) {
        patterns = QStringLiteral("*");
    }
    const QString name = FromAnsi(type.name).trimmed();
    const QString ending = u'(' + patterns + u')';
    // "Termine" with "*.kvt" becomes "Termine (*.kvt)", while a name that already ends that way is
    // not given the patterns twice.
    return name.endsWith(ending) ? name : name + u' ' + ending;
}

// Keeps the order of the types, so a filter's position plus one is its type index.
QStringList QtNameFilters(const std::vector<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types) {
        filters << QtNameFilter(type);
    }
    return filters;
}

// The common dialog's checks, made before the dialog closes so that the user can correct the name.
class CheckedFileDialog : public QFileDialog {
public:
    explicit CheckedFileDialog(FileDialogKind kind) : kind_(kind) {}

    // Returning without calling the base class keeps the dialog open with the user's input.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) {
            return;
        }
        const QFileInfo chosen(files.first());
        if (!chosen.dir().exists()) {
            Refuse(chosen, QStringLiteral("Der Pfad ist nicht vorhanden.\nBitte den Pfad überprüfen."));
            return;
        }
        // Only Open insists on the file, since Save may name a new one.
        if (kind_ == FileDialogKind::Open && !chosen.exists()) {
            Refuse(chosen,
                   QStringLiteral("Die Datei ist nicht vorhanden.\nBitte den Dateinamen überprüfen."));
            return;
        }
        QFileDialog::accept();
    }

private:
    void Refuse(const QFileInfo& chosen, const QString& why) {
        QMessageBox::warning(this, windowTitle(), chosen.filePath() + u'\n' + why);
    }

    FileDialogKind kind_;
};

void LabelInGerman(QFileDialog& dialog, FileDialogKind kind) {
    const bool open = kind == FileDialogKind::Open;
    dialog.setWindowTitle(open ? QStringLiteral("Öffnen") : QStringLiteral("Speichern unter"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, open ? QStringLiteral("Öffnen") : QStringLiteral("Speichern"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

// Turns the 0-based position into the 1-based type index: the second filter is found at 1 and
// gives 2. A filter not in the list, as when there are no types, gives the fallback; of two
// identical filters the first one counts.
int TypeIndexOf(const QStringList& filters, const QString& chosen, int fallback) {
    const qsizetype index = filters.indexOf(chosen);
    return index >= 0 ? static_cast<int>(index) + 1 : fallback;
}

std::optional<FileDialogAnswer> RunQtFileDialog(FileDialogKind kind, const FileDialogSetup& setup) {
    // Widgets need a QApplication; without one the caller gets the same result as from a cancelled
    // dialog.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::nullopt;
    }
    CheckedFileDialog dialog(kind);
    // Qt's own dialog everywhere: the system's may ask before overwriting, which the caller does itself.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(kind == FileDialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    LabelInGerman(dialog, kind);
    const QStringList filters = QtNameFilters(setup.types);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index outside the list selects the first type: with three types, 0 and 4 both become
        // 1.
        const qsizetype first =
            setup.typeIndex >= 1 && setup.typeIndex <= filters.size() ? setup.typeIndex : 1;
        dialog.selectNameFilter(filters[first - 1]);
    }
    if (!setup.initialDirectory.empty()) {
        dialog.setDirectory(FromSystemPath(setup.initialDirectory));
    }
    dialog.setDefaultSuffix(FromAnsi(setup.defaultExtension));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FileDialogAnswer{ToSystemPath(dialog.selectedFiles().first()),
                            TypeIndexOf(filters, dialog.selectedNameFilter(), setup.typeIndex)};
}

std::optional<FileDialogAnswer> RunFileDialog(FileDialogKind kind, const FileDialogSetup& setup) {
    // Asked before any Qt object is touched, so scripted dialogs need no QApplication.
    if (FileDialogScript* script = FileDialogScript::Installed()) {
        return script->Answer(kind, setup);
    }
    return RunQtFileDialog(kind, setup);
}

std::string DialogName(FileDialogKind kind) {
    return kind == FileDialogKind::Open ? "an Open dialog" : "a Save-as dialog";
}

} // namespace

std::optional<FileDialogAnswer> RunOpenFileDialog(const FileDialogSetup& setup) {
    return RunFileDialog(FileDialogKind::Open, setup);
}

std::optional<FileDialogAnswer> RunSaveFileDialog(const FileDialogSetup& setup) {
    return RunFileDialog(FileDialogKind::Save, setup);
}

void FileDialogScript::Expect(FileDialogKind kind, std::optional<FileDialogAnswer> answer) {
    expected_.push_back({kind, std::move(answer)});
}

// Works on a copy, so asking repeatedly does not add the leftover expectations twice.
std::vector<std::string> FileDialogScript::Failures() const {
    std::vector<std::string> failures = failures_;
    for (const Expectation& left : expected_) {
        failures.push_back(DialogName(left.kind) + " was expected but never ran");
    }
    return failures;
}

std::optional<FileDialogAnswer> FileDialogScript::Answer(FileDialogKind kind, const FileDialogSetup& setup) {
    // Recorded before the check, so that Shown() includes unexpected dialogs too.
    shown_.push_back({kind, setup});
    // A mismatch leaves the expectation in the queue: if Open is expected and Save runs, Save
    // fails, but a following Open still gets its answer. If none follows, Failures() reports the
    // Open as well.
    if (expected_.empty() || expected_.front().kind != kind) {
        failures_.push_back(DialogName(kind) + " ran unexpectedly");
        return std::nullopt;
    }
    // Taken out before pop_front() destroys the entry; an empty answer means the dialog was
    // cancelled as planned.
    std::optional<FileDialogAnswer> answer = std::move(expected_.front().answer);
    expected_.pop_front();
    return answer;
}

} // namespace platform
