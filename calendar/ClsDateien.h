#pragma once

#include "calendar/FileKind.h"
#include "calendar/FileScramble.h"
#include "calendar/FileSetUi.h"
#include "platform/File.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class AppointmentReadAhead;

// Modes of OpenFiles.
constexpr int FM_OPEN = 1; // open or import
constexpr int FM_SAVE = 2; // save or export

// The program's data files: the open appointment file, the open address file (for the old combined file
// both are one file), a dBase III file during an import or export, their paths and passwords, and the kind
// of file that the next operation concerns. An own file stays open, and locked against writing by others,
// as long as it is the current file of its kind.
class ClsDateien {
public:
    ClsDateien();
    ClsDateien(const ClsDateien&) = delete;
    ClsDateien& operator=(const ClsDateien&) = delete;

    // Callers set the kind before every file operation.
    std::int16_t kind = FK_NONE;
    // Plain passwords of the open files, NUL-terminated; empty for none.
    char appointmentPassword[kPasswordFieldSize] = {};
    char addressPassword[kPasswordFieldSize] = {};

    // Closes both own files, forgets their paths and passwords and empties both stores.
    void New();
    bool OpenDialog(bool dBase);
    bool SaveAsDialog(bool dBase);
    bool OpenFiles(int mode, bool create, bool dBase, bool takeChosen);
    bool Load(bool dBase);
    bool Save(bool dBase);
    void Close(bool dBase, bool forget);
    bool IsNamed() const;
    const std::string& CurrentPath() const;
    void SetPath(const std::string& path, int pathKind);
    // The kind named by the file's first bytes, or -1; a clear answer is stored as the current kind.
    int FileKind(const std::string& path);
    // True when the open file may be overwritten: it is no protected data file, or the user knows its
    // password. A refusal closes the file.
    bool CheckPassword(platform::File& file);
    // Copies the whole open file to the path with its extension replaced; false (and nothing else
    // changed) when the copy could not be made.
    bool BackupCopy(platform::File& file, const std::string& path, const std::string& extension);
    // The last OpenFiles of an own file failed because another program holds it; the user was told so.
    bool LastOpenInUse() const { return lastOpenInUse_; }

    const std::string& AppointmentPath() const { return appointmentPath_; }
    const std::string& AddressPath() const { return addressPath_; }
    const std::string& DbasePath() const { return dbasePath_; }
    bool IsAppointmentFileOpen() const { return appointmentFile_.IsOpen(); }
    bool IsAddressFileOpen() const { return AddressFile().IsOpen(); }
    bool IsDbaseFileOpen() const { return dbaseFile_.IsOpen(); }
    // Appointment and address files of one base name keep backups of their own.
    static std::string BackupPath(const std::string& path, const std::string& extension);

    void SetUi(FileSetUi* ui) { ui_ = ui; }
    // The next load of an own appointment file takes the records read ahead, when they are of that very
    // file unchanged; either way the offer ends with that load. nullptr withdraws it.
    void OfferReadAhead(AppointmentReadAhead* ahead) { readAhead_ = ahead; }

private:
    class Host;
    using Writer = std::function<bool(platform::File&)>;

    platform::File& AddressFile() { return combined_ ? appointmentFile_ : addressFile_; }
    const platform::File& AddressFile() const { return combined_ ? appointmentFile_ : addressFile_; }
    platform::File* FileOfKind();
    void CloseOwnFile(int fileKind, bool forget);
    // A dBase table read through an own file's path is treated as an import: unnamed and changed.
    void TakeAsImport(int fileKind);
    std::optional<FileDialogChoice> RunFileDialog(bool open, bool dBase);
    bool StoreOfKindEmpty() const;
    bool RefuseOwnFile(const platform::File& file, std::string& path, int mode);
    bool NeedsBackup(platform::File& file, const std::string& path, const std::string& extension);
    bool MayOverwrite(const std::string& path);
    void TakeDbaseChoice(const FileDialogChoice& choice);
    void TakeSavePath(const std::string& path);
    bool ReadStores(platform::File& file);
    std::optional<bool> TakeReadAhead(platform::File& file, bool dBase, int loading);
    bool SaveOwn(platform::File& file, const std::string& path, const char* backupExtension,
                 const Writer& writer);
    bool WriteReplacing(platform::File& held, const std::string& path, const Writer& writer);
    char* PasswordSlotOf(int fileKind);

    platform::File appointmentFile_;
    platform::File addressFile_;
    platform::File dbaseFile_;
    // The old combined file is open: appointmentFile_ stands for the address file too.
    bool combined_ = false;
    std::string appointmentPath_;
    std::string addressPath_;
    std::string chosenAppointmentPath_;
    std::string chosenAddressPath_;
    std::string dbasePath_;
    // The kind whose half is being read, for the password prompt of the combined file's two halves.
    int readingKind_ = FK_NONE;
    bool lastOpenInUse_ = false;
    FileSetUi* ui_ = nullptr;
    AppointmentReadAhead* readAhead_ = nullptr;
};

extern ClsDateien Dateien;
