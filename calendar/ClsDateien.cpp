#include "calendar/ClsDateien.h"

#include "calendar/AppointmentReadAhead.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/ClsListe.h"
#include "calendar/CommandIds.h"
#include "calendar/DataFileHost.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/ProductCaption.h"
#include "calendar/RecordFileFormat.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

ClsDateien Dateien;

namespace {

constexpr char kUnnamed[] = "unbenannt";
constexpr char kAppointmentBackup[] = ".BAK";
// Addresses back up beside the appointments of the same base name without overwriting their copy.
constexpr char kAddressBackup[] = ".BKA";
constexpr std::size_t kCopyPiece = 64 * 1024;
constexpr int kFirstProtectedVersion = 400;

// A dBase table opened in place of an own file of the kind; an appointment table starts with 3, an
// address table with 3 or 4.
bool IsDbaseTable(platform::File& file, int fileKind) {
    unsigned char first = 0;
    if (file.Seek(0, platform::SeekFrom::Begin) != 0 || file.Read(&first, 1) != 1) {
        return false;
    }
    return first == recordfile::kDbaseSignature || (fileKind == FK_ADDRESSES && first == 4);
}

void ShowNotSaved() {
    ReportText(IDS_NOT_SAVED, IDS_ATTENTION, platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
}

int BoxAbout(unsigned text, const std::string& path, unsigned caption, unsigned style) {
    const std::string message = FormatText(LoadLangText(text), {std::string_view(path)});
    return ReportMessage(message, LoadLangText(caption), style);
}

void ShowInUse(const std::string& path, unsigned caption) {
    BoxAbout(IDS_FILE_IN_USE, path, caption, platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
}

// A backup that could not be made leaves the old contents nowhere once the file is replaced.
bool SaveWithoutBackup(const std::string& backup) {
    return BoxAbout(IDS_NO_BACKUP_SAVE_ANYWAY, backup, IDS_WARNING_CAPTION,
                    platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION | platform::MB_YESNO |
                        platform::MB_DEFBUTTON2) == platform::IDYES;
}

// The filter text's last character separates names and patterns.
std::vector<FileFilter> ParseFilters(const std::string& text) {
    std::vector<FileFilter> filters;
    if (text.empty()) {
        return filters;
    }
    const char separator = text.back();
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        filters.push_back({parts[i], parts[i + 1]});
    }
    return filters;
}

std::size_t FileNameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// The extension of the file name itself; dots in directory names do not count.
std::string ExtensionOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < FileNameStart(path) ? std::string() : path.substr(dot + 1);
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

char LastCharacter(const std::string& path) {
    return path.empty() ? '\0' : platform::AnsiToLower(path.back());
}

int KindByLastCharacter(const std::string& path) {
    switch (LastCharacter(path)) {
    case 't':
        return FK_APPOINTMENTS;
    case 'a':
        return FK_ADDRESSES;
    case 'd':
        return FK_COMBINED;
    default:
        return FK_NONE;
    }
}

bool HoldsAppointments(int kind) {
    return kind == FK_APPOINTMENTS || kind == FK_COMBINED;
}

bool HoldsAddresses(int kind) {
    return kind == FK_ADDRESSES || kind == FK_COMBINED;
}

// Reads from the start of the file and puts the position back; missing bytes read as zero.
recordfile::FirstBlock PeekFirstBlock(platform::File& file) {
    recordfile::FirstBlock first;
    const long position = file.Tell();
    if (file.Seek(0, platform::SeekFrom::Begin) == 0) {
        file.Read(first.bytes.data(), first.bytes.size());
    }
    file.Seek(position, platform::SeekFrom::Begin);
    return first;
}

platform::File OpenOrCreate(const std::string& path, bool create) {
    if (path.empty()) {
        return {};
    }
    platform::File file =
        platform::File::Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyWrite);
    // Only a missing file is created: an existing one may be locked or read-only, and must stay as it is.
    if (!file.IsOpen() && create && !platform::FileExists(path)) {
        file = platform::File::Create(path, platform::FileShare::DenyWrite);
    }
    return file;
}

bool CopyWholeFile(platform::File& from, platform::File& to) {
    if (from.Seek(0, platform::SeekFrom::Begin) != 0) {
        return false;
    }
    std::vector<char> piece(kCopyPiece);
    for (long got; (got = from.Read(piece.data(), piece.size())) != 0;) {
        if (got < 0 || to.Write(piece.data(), static_cast<std::size_t>(got)) != got) {
            return false;
        }
    }
    return true;
}

} // namespace

// What the file readers and writers reach of the file set while it runs them.
class ClsDateien::Host : public StackedDataFileHost {
public:
    explicit Host(ClsDateien& files) : files_(files) {}

    char* AppointmentPassword() override { return files_.appointmentPassword; }
    char* AddressPassword() override { return files_.addressPassword; }
    std::string CurrentPath() const override { return files_.CurrentPath(); }
    void CloseCurrentFile() override { files_.Close(false, true); }
    bool AskPassword() override {
        const int asking = files_.readingKind_ != FK_NONE ? files_.readingKind_ : files_.kind;
        return files_.ui_ != nullptr && files_.ui_->AskPassword(files_.PasswordSlotOf(asking));
    }
    void RepaintView() override {
        if (files_.ui_ != nullptr) {
            files_.ui_->RepaintView();
        }
    }

private:
    ClsDateien& files_;
};

ClsDateien::ClsDateien() = default;

void ClsDateien::New() {
    kind = FK_ADDRESSES;
    Close(false, true);
    kind = FK_APPOINTMENTS;
    Close(false, true);
    TerminListe.Clear();
    TerminListe.InitEmpty();
    AdressListe.Clear();
    AdressListe.InitEmpty();
    // A new file must not inherit the password of the one before.
    std::memset(appointmentPassword, 0, sizeof appointmentPassword);
    std::memset(addressPassword, 0, sizeof addressPassword);
}

// The Open dialog wants an existing file; both start in the program's directory.
std::optional<FileDialogChoice> ClsDateien::RunFileDialog(bool open, bool dBase) {
    if (ui_ == nullptr) {
        return std::nullopt;
    }
    FileDialogRequest request;
    const unsigned filter = !dBase ? IDS_OWN_FILE_TYPES
                            : open ? IDS_DBASE_OPEN_FILE_TYPES
                                   : IDS_DBASE_SAVE_FILE_TYPES;
    request.filters = ParseFilters(LoadLangText(filter));
    request.filterIndex = kind == FK_APPOINTMENTS ? 1 : 2;
    request.initialDirectory = platform::ProgramDirectory();
    request.defaultExtension = dBase ? "dbf" : kind == FK_APPOINTMENTS ? "kvt" : "kva";
    request.fileMustExist = open;
    return open ? ui_->OpenFileDialog(request) : ui_->SaveFileDialog(request);
}

bool ClsDateien::OpenDialog(bool dBase) {
    const auto choice = RunFileDialog(true, dBase);
    if (!choice) {
        return false;
    }
    if (dBase) {
        TakeDbaseChoice(*choice);
        return true;
    }
    const int found = FileKind(choice->path);
    if (found < 0) {
        // Refused here, before the command closes the current file for it.
        ReportText(IDS_UNKNOWN_FORMAT, IDS_OPEN_FILE_CAPTION,
                   platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // The kind found decides which store the file goes into, also when it was not stored by its name.
    kind = static_cast<std::int16_t>(found);
    if (HoldsAppointments(found)) {
        chosenAppointmentPath_ = choice->path;
    }
    if (HoldsAddresses(found)) {
        chosenAddressPath_ = choice->path;
    }
    return true;
}

bool ClsDateien::MayOverwrite(const std::string& path) {
    // The file that is open for this kind is ours already; our own lock would refuse the probe.
    const platform::File* own = FileOfKind();
    if (own != nullptr && own->IsOpen() && SameFile(path, CurrentPath())) {
        return true;
    }
    platform::File probe =
        platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyWrite);
    if (probe.WasLocked()) {
        ShowInUse(path, IDS_SAVE_CAPTION);
    }
    return probe.IsOpen() && CheckPassword(probe);
}

// The first type of the dBase dialogs is appointments, the second addresses.
void ClsDateien::TakeDbaseChoice(const FileDialogChoice& choice) {
    kind = choice.filterIndex == 1 ? FK_APPOINTMENTS : FK_ADDRESSES;
    dbasePath_ = choice.path;
}

void ClsDateien::TakeSavePath(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (platform::CompareAnsiNoCase(extension, "kvt") == 0) {
        kind = FK_APPOINTMENTS;
    } else if (platform::CompareAnsiNoCase(extension, "kva") == 0) {
        kind = FK_ADDRESSES;
    }
    // Any other extension names the file of the kind being saved.
    CloseOwnFile(kind, false);
    (kind == FK_APPOINTMENTS ? appointmentPath_ : addressPath_) = path;
    dbasePath_.clear();
}

bool ClsDateien::SaveAsDialog(bool dBase) {
    const auto choice = RunFileDialog(false, dBase);
    if (!choice) {
        return false;
    }
    if (platform::FileExists(choice->path)) {
        const int answer =
            ReportText(IDS_OVERWRITE_QUESTION, IDS_WARNING_CAPTION,
                       platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION | platform::MB_YESNO);
        if (answer != platform::IDYES) {
            if (!dBase) {
                CurrentDataFileHost().RepeatSaveAs(kind == FK_APPOINTMENTS ? CM_SAVE_APPOINTMENTS_AS
                                                                           : CM_SAVE_ADDRESSES_AS);
            }
            return false;
        }
        if (!dBase && !MayOverwrite(choice->path)) {
            return false;
        }
    }
    if (dBase) {
        TakeDbaseChoice(*choice);
        return true;
    }
    TakeSavePath(choice->path);
    return true;
}

bool ClsDateien::StoreOfKindEmpty() const {
    return kind == FK_APPOINTMENTS ? TerminListe.Count() == 0 : AdressListe.Count() == 0;
}

bool ClsDateien::OpenFiles(int mode, bool create, bool dBase, bool takeChosen) {
    lastOpenInUse_ = false;
    if (dBase) {
        if (mode == FM_SAVE && StoreOfKindEmpty()) {
            ReportText(kind == FK_APPOINTMENTS ? IDS_NO_APPOINTMENTS_TO_SAVE : IDS_NO_ADDRESSES_TO_SAVE,
                       IDS_SAVE_CAPTION, platform::MB_ICONEXCLAMATION);
            return false;
        }
        // An import only reads its source: it is neither opened for writing nor ever created.
        dbaseFile_ = mode == FM_OPEN ? platform::File::Open(dbasePath_, platform::FileAccess::Read,
                                                            platform::FileShare::DenyWrite)
                                     : OpenOrCreate(dbasePath_, create);
        if (!dbaseFile_.IsOpen() && dbaseFile_.WasLocked()) {
            lastOpenInUse_ = true;
            ShowInUse(dbasePath_, mode == FM_SAVE ? IDS_SAVE_CAPTION : IDS_OPEN_FILE_CAPTION);
        }
        return dbaseFile_.IsOpen();
    }
    if (HoldsAppointments(kind)) {
        if (takeChosen) {
            appointmentPath_ = chosenAppointmentPath_;
        }
        appointmentFile_ = OpenOrCreate(appointmentPath_, create);
        combined_ = kind == FK_COMBINED && appointmentFile_.IsOpen();
        return appointmentFile_.IsOpen() || RefuseOwnFile(appointmentFile_, appointmentPath_, mode);
    }
    if (kind == FK_ADDRESSES) {
        if (takeChosen) {
            addressPath_ = chosenAddressPath_;
        }
        addressFile_ = OpenOrCreate(addressPath_, create);
        return addressFile_.IsOpen() || RefuseOwnFile(addressFile_, addressPath_, mode);
    }
    return false;
}

bool ClsDateien::RefuseOwnFile(const platform::File& file, std::string& path, int mode) {
    lastOpenInUse_ = file.WasLocked();
    if (lastOpenInUse_) {
        ShowInUse(path, mode == FM_SAVE ? IDS_SAVE_CAPTION : IDS_OPEN_FILE_CAPTION);
    } else if (mode == FM_SAVE) {
        ShowNotSaved();
    }
    // A name without its file would make every later save fail: the store asks for a name instead.
    path.clear();
    return false;
}

platform::File* ClsDateien::FileOfKind() {
    if (HoldsAppointments(kind)) {
        return &appointmentFile_;
    }
    return kind == FK_ADDRESSES ? &AddressFile() : nullptr;
}

char* ClsDateien::PasswordSlotOf(int fileKind) {
    return fileKind == FK_ADDRESSES ? addressPassword : appointmentPassword;
}

bool ClsDateien::ReadStores(platform::File& file) {
    const int reading = kind;
    bool read = true;
    if (HoldsAppointments(reading)) {
        readingKind_ = FK_APPOINTMENTS;
        read = TerminListe.Read(file);
    }
    if (HoldsAddresses(reading) && read) {
        readingKind_ = FK_ADDRESSES;
        read = AdressListe.Read(file, reading);
    }
    readingKind_ = FK_NONE;
    return read;
}

std::optional<bool> ClsDateien::TakeReadAhead(platform::File& file, bool dBase, int loading) {
    AppointmentReadAhead* ahead = std::exchange(readAhead_, nullptr);
    if (ahead == nullptr || dBase || loading != FK_APPOINTMENTS) {
        return std::nullopt;
    }
    return ahead->TakeInto(TerminListe, file);
}

bool ClsDateien::Load(bool dBase) {
    platform::File* file = dBase ? &dbaseFile_ : FileOfKind();
    if (file == nullptr || !file->IsOpen()) {
        return false;
    }
    const int loading = kind;
    if (HoldsAppointments(loading)) {
        TerminListe.Clear();
    }
    if (HoldsAddresses(loading)) {
        AdressListe.Clear();
    }
    // An unprotected file must not keep the password of the file before; a protected one brings its own.
    if (!dBase) {
        if (HoldsAppointments(loading)) {
            std::memset(appointmentPassword, 0, sizeof appointmentPassword);
        }
        if (HoldsAddresses(loading)) {
            std::memset(addressPassword, 0, sizeof addressPassword);
        }
    }
    const bool foreign = !dBase && loading != FK_COMBINED && IsDbaseTable(*file, loading);
    bool read = false;
    {
        Host host(*this);
        const std::optional<bool> taken = TakeReadAhead(*file, dBase, loading);
        read = taken ? *taken : ReadStores(*file);
    }
    if (foreign && read) {
        TakeAsImport(loading);
    }
    // A failed read leaves an empty store that can take records, never one without room.
    if (TerminListe.Capacity() == 0) {
        TerminListe.InitEmpty();
    }
    if (!AdressListe.HasBlock()) {
        AdressListe.InitEmpty();
    }
    if (loading == FK_COMBINED) {
        // The old combined file is never written: saving asks for two new names.
        appointmentPath_ = addressPath_ = LoadLangText(IDS_UNNAMED);
    }
    return read;
}

void ClsDateien::TakeAsImport(int fileKind) {
    // Saving must never write our format over the other program's table.
    CloseOwnFile(fileKind, false);
    if (fileKind == FK_ADDRESSES) {
        addressPath_ = LoadLangText(IDS_UNNAMED);
        if (AdressListe.Count() > 0) {
            AdressListe.SetModified();
        }
    } else {
        appointmentPath_ = LoadLangText(IDS_UNNAMED);
        if (TerminListe.Count() > 0) {
            TerminListe.SetModified();
        }
    }
}

bool ClsDateien::WriteReplacing(platform::File& held, const std::string& path, const Writer& writer) {
    platform::FileReplacement replacement(path);
    if (!replacement.IsOpen()) {
        ShowNotSaved();
        return false;
    }
    if (!writer(replacement.Output())) {
        return false;
    }
    // Nothing to write (an empty store): the file stays as it was.
    if (replacement.Output().Tell() == 0) {
        return true;
    }
    // The lock moves to the new file without a moment in which another program could take it.
    if (!replacement.CommitHolding(held, platform::FileShare::DenyWrite)) {
        ShowNotSaved();
        return false;
    }
    return true;
}

bool ClsDateien::SaveOwn(platform::File& file, const std::string& path, const char* backupExtension,
                         const Writer& writer) {
    if (!file.IsOpen()) {
        ShowNotSaved();
        return false;
    }
    if (Optionen.AutoBackup && NeedsBackup(file, path, backupExtension) &&
        !BackupCopy(file, path, backupExtension) && !SaveWithoutBackup(BackupPath(path, backupExtension))) {
        return false;
    }
    Host host(*this);
    return WriteReplacing(file, path, writer);
}

bool ClsDateien::Save(bool dBase) {
    if (dBase) {
        if (!dbaseFile_.IsOpen()) {
            return false;
        }
        const bool appointments = kind == FK_APPOINTMENTS;
        Host host(*this);
        return WriteReplacing(dbaseFile_, dbasePath_, [appointments](platform::File& out) {
            return appointments ? TerminListe.Write(out, true) : AdressListe.Write(out, true, false);
        });
    }
    if (kind == FK_APPOINTMENTS) {
        const bool saved = SaveOwn(appointmentFile_, appointmentPath_, kAppointmentBackup,
                                   [](platform::File& out) { return TerminListe.Write(out, false); });
        if (!saved && TerminListe.Count() > 0) {
            TerminListe.SetModified();
        }
        return saved;
    }
    if (kind == FK_ADDRESSES) {
        const bool saved = SaveOwn(AddressFile(), addressPath_, kAddressBackup, [](platform::File& out) {
            // An emptied store is saved, so deleted addresses do not come back.
            return AdressListe.Write(out, false, AdressListe.IsModified());
        });
        if (!saved && AdressListe.Count() > 0) {
            AdressListe.SetModified();
        }
        return saved;
    }
    return false;
}

void ClsDateien::CloseOwnFile(int fileKind, bool forget) {
    // The combined file is one file behind both kinds: closing it for either closes it for both.
    if (combined_ && fileKind != FK_NONE) {
        appointmentFile_.Close();
        combined_ = false;
    } else if (HoldsAppointments(fileKind)) {
        appointmentFile_.Close();
    } else if (fileKind == FK_ADDRESSES) {
        addressFile_.Close();
    }
    if (forget) {
        if (HoldsAppointments(fileKind)) {
            appointmentPath_.clear();
        }
        if (HoldsAddresses(fileKind)) {
            addressPath_.clear();
        }
    }
}

void ClsDateien::Close(bool dBase, bool forget) {
    if (dBase) {
        dbaseFile_.Close();
        dbasePath_.clear();
        return;
    }
    CloseOwnFile(kind, forget);
}

bool ClsDateien::IsNamed() const {
    const std::string& path = kind == FK_APPOINTMENTS ? appointmentPath_ : addressPath_;
    return !path.empty() && platform::CompareAnsiNoCase(path, kUnnamed) != 0;
}

const std::string& ClsDateien::CurrentPath() const {
    return HoldsAppointments(kind) ? appointmentPath_ : addressPath_;
}

void ClsDateien::SetPath(const std::string& path, int pathKind) {
    const int chosen = pathKind != FK_NONE ? pathKind : KindByLastCharacter(path);
    if (chosen != FK_NONE) {
        kind = static_cast<std::int16_t>(chosen);
    }
    (HoldsAppointments(kind) ? appointmentPath_ : addressPath_) = path;
}

int ClsDateien::FileKind(const std::string& path) {
    platform::File file =
        platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
    unsigned char head[3] = {};
    if (!file.IsOpen() || file.Read(head, sizeof head) != static_cast<long>(sizeof head) || head[0] != 'k' ||
        head[1] != 'v') {
        return -1;
    }
    int found = FK_APPOINTMENTS;
    bool store = true;
    if (head[2] == 'a') {
        found = FK_ADDRESSES;
    } else if (head[2] == 'd') {
        found = KindByLastCharacter(path);
        store = found != FK_NONE;
        found = store ? found : FK_APPOINTMENTS;
    } else if (head[2] != 't') {
        store = false;
    }
    if (store) {
        kind = static_cast<std::int16_t>(found);
    }
    return found;
}

bool ClsDateien::CheckPassword(platform::File& file) {
    if (!file.IsOpen()) {
        return false;
    }
    const recordfile::FirstBlock first = PeekFirstBlock(file);
    if (!first.IsOwnFormat() || first.Int16At(recordfile::kVersionOffset) < kFirstProtectedVersion ||
        !first.HasPassword()) {
        return true;
    }
    char expected[kPasswordFieldSize];
    first.UnscrambledPassword(expected, sizeof expected);
    const bool accepted = ui_ != nullptr && ui_->AskPassword(expected);
    std::memset(expected, 0, sizeof expected);
    if (accepted) {
        return true;
    }
    ReportText(IDS_WRONG_PASSWORD, kProductCaption, platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
    file.Close();
    return false;
}

std::string ClsDateien::BackupPath(const std::string& path, const std::string& extension) {
    const std::size_t dot = path.rfind('.');
    const std::size_t stem = dot == std::string::npos || dot < FileNameStart(path) ? path.size() : dot;
    return path.substr(0, stem) + extension;
}

bool ClsDateien::NeedsBackup(platform::File& file, const std::string& path, const std::string& extension) {
    const std::string backup = BackupPath(path, extension);
    // Never back up onto a data file: the one being saved or the other kind's. A link at the backup's
    // name is replaced itself, whatever it points to.
    std::error_code error;
    const bool dataFile =
        !std::filesystem::is_symlink(backup, error) &&
        (SameFile(backup, path) || SameFile(backup, appointmentPath_) || SameFile(backup, addressPath_));
    // A file created by this save holds nothing yet that would be worth a backup.
    return !dataFile && file.Size() > 0;
}

bool ClsDateien::BackupCopy(platform::File& file, const std::string& path, const std::string& extension) {
    platform::FileReplacement copy(BackupPath(path, extension), platform::LinkAtTarget::Replace);
    if (!copy.IsOpen() || !copy.NarrowPermissionsTo(file)) {
        return false;
    }
    const long position = file.Tell();
    const bool copied = CopyWholeFile(file, copy.Output());
    file.Seek(position, platform::SeekFrom::Begin);
    return copied && copy.Commit();
}
