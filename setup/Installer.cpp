/*
 * Copies the files listed in SETUP.INF to their target folders and then asks the group service for
 * the program's entries. Install does not repeat the checks AcceptChoice makes on folder and
 * group, so those must come first. It reads keys 1, 2, 3 and so on and hands each line to
 * InstallFile, which fills a FileReplacement and commits it last, after AskOverwrite and
 * ReplaceExisting if the target already exists. A result of 0 stops the run, its message already
 * shown. Strings stay Windows-1252 and pass through OnDisk only for file calls.
 */
#include "setup/Installer.h"

#include "platform/Charset.h"
#include "platform/DesktopEntries.h"
#include "platform/File.h"
#include "platform/LzExpand.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The installer's own texts, UTF-8 here and Windows-1252 once shown.
constexpr std::string_view kAbortSuffix = "\nDie Installation wird abgebrochen.";
constexpr std::string_view kDriveMissing = "Das Ziellaufwerk muß angegeben werden! (z.B.: \"/\")";
constexpr std::string_view kBadCharacters =
    "Verzeichnis und Programmgruppe dürfen keines der Zeichen ( ) [ ] , \" enthalten!";
constexpr std::string_view kReallyQuit = "Setup wirklich beenden?";
constexpr std::string_view kInfError = "Fehler in SETUP.INF!";
constexpr std::string_view kNoFolder = "Das Ziel-Verzeichnis konnte nicht gefunden bzw. erzeugt werden!";
constexpr std::string_view kNoSource = "Quelldatei nicht gefunden!";
constexpr std::string_view kNoTarget = "Zieldatei konnte nicht geöffnet werden!";
constexpr std::string_view kCopyFailed = "Fehler beim Kopieren!";
// The texts holding "%s" go through WithArgument, which replaces that mark itself; they are not
// printf formats.
constexpr std::string_view kNotRegular = "\"%s\" ist keine gewöhnliche Datei und wird nicht ersetzt!";
constexpr std::string_view kNotReplaced = "Die vorhandene Datei \"%s\" konnte nicht ersetzt werden!";
constexpr std::string_view kRenamed = "Hinweis: Die bereits vorhandene Datei wurde unbenannt in:\n\"%s\"";
constexpr std::string_view kNoGroup = "Die Programmgruppe konnte nicht erzeugt werden.";
constexpr std::string_view kSuccess = "Die Installation wurde erfolgreich beendet.";
constexpr std::string_view kInstalling = "Installiert wird: ";
// The highest number that still fits the three digits of a backup name.
constexpr int kMaxBackupNumber = 999;

std::string Ansi(std::string_view utf8) {
    return platform::Utf8ToCp1252(utf8);
}

std::string OnDisk(const std::string& ansiPath) {
    return platform::Cp1252ToUtf8(ansiPath);
}

// The text with its one "%s" replaced by the argument, which may hold any byte.
std::string WithArgument(std::string_view utf8Text, std::string_view ansiArgument) {
    // Only the text is converted, since the argument is already Windows-1252. The text must hold
    // "%s": without it find gives npos and replace throws std::out_of_range.
    std::string text = Ansi(utf8Text);
    const std::size_t mark = text.find("%s");
    return text.replace(mark, 2, ansiArgument);
}

// Compared by year, then month, then day; the time of day does not count.
struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Day&) const = default;
};

Day LocalDay(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 become May 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

mode_t UserMask() {
    // The mask can only be read by setting another one, so the second call must put the old one
    // back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The installed file carries the date of the disk's file, so that a later installation compares versions
// rather than the days on which they were installed. Its mode is fixed, whatever the disk's file allows:
// the program is executable, everything else (the language library too) is data, both under the umask.
void SetInstalledAttributes(const std::string& ansiPath, const struct stat& source, bool program) {
    // Date and mode are set through one descriptor, so both reach the same file, and O_NOFOLLOW
    // refuses a link. If the open fails, the file stays installed with the attributes it has.
    const int descriptor = ::open(OnDisk(ansiPath).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    const timespec times[2] = {{source.st_mtime, 0}, {source.st_mtime, 0}};
    ::futimens(descriptor, times);
    ::fchmod(descriptor, (program ? 0755 : 0644) & ~UserMask());
    ::close(descriptor);
}

// Only a regular file may be replaced: a link there would make the installer write where it points.
bool IsReplaceable(const std::string& ansiPath) {
    struct stat info {};
    // A path that lstat cannot find counts as replaceable, which lets a first installation
    // through.
    return ::lstat(OnDisk(ansiPath).c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

std::string OverwriteQuestion(const std::string& path, Day oldDay, long long oldSize, Day newDay,
                              long long newSize) {
    char numbers[160];
    std::snprintf(
        numbers, sizeof numbers,
        "\n\tDatei vom %02d.%02d.%04d  %lld Bytes  mit der\n\tDatei vom %02d.%02d.%04d  %lld Bytes \n",
        oldDay.day, oldDay.month, oldDay.year, oldSize, newDay.day, newDay.month, newDay.year, newSize);
    // The path is added outside the fixed buffer, so its length cannot cut off the dates and
    // sizes.
    return WithArgument("Eine Version der Datei \"%s\" existiert bereits!", path) + numbers +
           Ansi("Überschreiben?");
}

bool IsAbsoluteFolder(std::string_view folder) {
    return !folder.empty() && folder.front() == '/';
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return platform::CompareAnsiNoCase(a, b) == 0;
}

bool Exists(const std::string& ansiPath) {
    std::error_code error;
    // The link itself is looked at, so a link whose target is gone still counts as existing.
    return fs::exists(fs::symlink_status(OnDisk(ansiPath), error));
}

} // namespace

// What InstallFile passes on to the overwrite steps. The replacement is a reference to
// InstallFile's local object, so a NewFile must not outlive that call.
struct Installer::NewFile {
    platform::FileReplacement& replacement;
    long long size;
    struct stat source;
    bool program;
};

Installer::Installer(SetupInf inf, std::string installerDirectory, std::string windowsDirectory,
                     platform::ProgramGroupService& groups, StatusDisplay status)
    : inf_(std::move(inf)), installerDirectory_(std::move(installerDirectory)),
      windowsDirectory_(std::move(windowsDirectory)), groups_(groups), status_(std::move(status)) {}

int Installer::Message(std::string_view text, unsigned style) const {
    return platform::ShowMessageBox(platform::kNoWindow, text, inf_.title, style);
}

void Installer::ShowAbortMessage(std::string_view text) const {
    Message(std::string(text) + Ansi(kAbortSuffix), platform::MB_OK);
}

bool Installer::AcceptChoice(std::string_view folder, std::string_view group) const {
    if (!IsAbsoluteFolder(folder)) {
        Message(Ansi(kDriveMissing), platform::MB_OK);
        return false;
    }
    // Both strings are pasted into the bracketed commands of MakeProgramGroup, where a comma or
    // parenthesis would change the command. An empty group name passes.
    if (HasGroupCommandCharacter(folder) || HasGroupCommandCharacter(group)) {
        Message(Ansi(kBadCharacters), platform::MB_OK);
        return false;
    }
    return true;
}

bool Installer::ConfirmCancel() const {
    // The second button is the default, so pressing Enter without thought does not quit.
    return Message(Ansi(kReallyQuit), platform::MB_YESNO | platform::MB_DEFBUTTON2) == platform::IDYES;
}

void Installer::Install(std::string folder, std::string group) {
    // One trailing separator is dropped, as paths are joined with "/" later: "/opt/kv/" becomes
    // "/opt/kv". The size check keeps the root "/" from becoming empty.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) {
        folder.pop_back();
    }
    folder_ = std::move(folder);
    group_ = std::move(group);
    // Checked before the first file is copied, because the name later becomes part of a group
    // command.
    if (inf_.program.size() > kProgramLength || !IsPlainFileName(inf_.program) ||
        HasGroupCommandCharacter(inf_.program)) {
        ShowAbortMessage(Ansi(kInfError));
        return;
    }
    int n = 1;
    bool failed = false;
    // A break leaves n at the key that ended the list, so n is still 1 after the loop only if key
    // 1 had no value. With two files listed, n ends at 3.
    for (; !failed; ++n) {
        const std::optional<std::string> line = inf_.FileLine(n);
        if (!line) {
            break;
        }
        // A line of 39 bytes passes and one of 40 stops the installation; files from earlier lines
        // stay installed.
        if (line->size() > kFileLineLength) {
            ShowAbortMessage(Ansi(kInfError));
            failed = true;
            break;
        }
        const FileEntry entry = SplitFileLine(*line);
        status_(Ansi(kInstalling) + entry.name);
        failed = InstallFile(entry.name, entry.target) == 0;
    }
    // Clears the last file name from the display after success and failure alike.
    status_("");
    if (failed) {
        return;
    }
    if (n == 1) {
        ShowAbortMessage(Ansi(kInfError));
        return;
    }
    // A failed group changes only the closing message; the copied files stay.
    Message(Ansi(MakeProgramGroup() ? kSuccess : kNoGroup), platform::MB_OK);
}

// Terminate follows every successful Initiate, whether or not the commands worked.
bool Installer::MakeProgramGroup() const {
    if (!groups_.Initiate()) {
        return false;
    }
    // The item is added only once the group exists. With folder "/opt/kv" and program "KV.EXE" the
    // second command is "[AddItem(/opt/kv/KV.EXE,KV.EXE)]".
    const bool made = groups_.Execute("[CreateGroup(" + group_ + "," + windowsDirectory_ + ")]") &&
                      groups_.Execute("[AddItem(" + folder_ + "/" + inf_.program + "," + inf_.program + ")]");
    if (made) {
        // The ReadMe entry is an extra: its result is ignored and does not turn success into
        // failure.
        groups_.Execute("[AddItem(" + windowsDirectory_ + "/NotePad.EXE " + folder_ +
                        "/ReadMe.TXT, ReadMe)]");
    }
    groups_.Terminate();
    return made;
}

// All checks and the whole copy come before the first change to an existing target, so a bad
// source or a declined question leaves the old file as it was.
int Installer::InstallFile(const std::string& name, const std::string& target) {
    if (!IsPlainFileName(name)) {
        ShowAbortMessage(Ansi(kInfError));
        return 0;
    }
    // The disk's file has "_" for its last character: "KV.EXE" is read from "KV.EX_".
    // IsPlainFileName has refused an empty name, so size() - 1 cannot wrap around.
    const std::string sourcePath = installerDirectory_ + "/" + name.substr(0, name.size() - 1) + "_";
    platform::File source =
        platform::File::Open(OnDisk(sourcePath), platform::FileAccess::Read, platform::FileShare::DenyWrite);
    struct stat sourceInfo {};
    if (!source.IsOpen() || ::stat(OnDisk(sourcePath).c_str(), &sourceInfo) != 0) {
        ShowAbortMessage(Ansi(kNoSource));
        return 0;
    }
    // The word is compared untrimmed: "KV.EXE, %System%" gives a target with a leading blank and
    // is refused as an error in SETUP.INF.
    const bool systemFile = EqualsNoCase(target, "%System%");
    if (!systemFile && !EqualsNoCase(target, "%DestDir%")) {
        ShowAbortMessage(Ansi(kInfError));
        return 0;
    }
    const std::string folder = systemFile ? windowsDirectory_ + "/System" : folder_;
    std::error_code error;
    // Only the last folder of the path is created. For "/opt/a/b" the folder "/opt/a" must already
    // exist.
    if (!fs::is_directory(OnDisk(folder), error) && !fs::create_directory(OnDisk(folder), error)) {
        ShowAbortMessage(Ansi(kNoFolder));
        return 0;
    }
    const std::string targetPath = folder + "/" + name;
    if (!IsReplaceable(targetPath)) {
        ShowAbortMessage(WithArgument(kNotRegular, targetPath));
        return 0;
    }
    // The steps below count on the target path staying untouched until Commit; otherwise the
    // Exists check after the copy would find the new file itself.
    platform::FileReplacement replacement(OnDisk(targetPath));
    if (!replacement.IsOpen()) {
        ShowAbortMessage(Ansi(kNoTarget));
        return 0;
    }
    const long copied = platform::LzCopy(source, replacement.Output());
    source.Close();
    if (copied < 0) {
        ShowAbortMessage(Ansi(kCopyFailed));
        return 0;
    }
    // The name must match the program's byte for byte, case included, to get the executable mode.
    NewFile file{replacement, copied, sourceInfo, name == inf_.program};
    if (!Exists(targetPath)) {
        if (!replacement.Commit()) {
            ShowAbortMessage(Ansi(kCopyFailed));
            return 0;
        }
        SetInstalledAttributes(targetPath, file.source, file.program);
        return 1;
    }
    // Answering No also returns 1: this file is skipped without a commit and the installation goes
    // on with the next line.
    return AskOverwrite(targetPath, file) ? ReplaceExisting(targetPath, systemFile, file) : 1;
}

bool Installer::AskOverwrite(const std::string& targetPath, const NewFile& file) const {
    struct stat existing {};
    ::stat(OnDisk(targetPath).c_str(), &existing);
    const Day oldDay = LocalDay(existing.st_mtime);
    const Day newDay = LocalDay(file.source.st_mtime);
    // Yes is the default only when the new file is from a later day. On the same day, whatever the
    // hour, or for an older file, No is the default.
    const unsigned style = platform::MB_YESNO | (newDay > oldDay ? 0U : platform::MB_DEFBUTTON2);
    const std::string question =
        OverwriteQuestion(targetPath, oldDay, static_cast<long long>(existing.st_size), newDay, file.size);
    return Message(question, style) == platform::IDYES;
}

// Only a system file is kept as a numbered backup; a file in the chosen folder is replaced
// outright.
int Installer::ReplaceExisting(const std::string& targetPath, bool systemFile, NewFile& file) {
    std::string backup;
    if (systemFile) {
        // Takes the first free number, so earlier backups are never overwritten.
        for (int n = 1; n <= kMaxBackupNumber && backup.empty(); ++n) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", n);
            // Only the name's own characters give way to the number, so the copy stays in the same folder.
            const std::size_t nameStart = targetPath.rfind('/') + 1;
            // The last three characters give way: "LANG.DLL" becomes "LANG.001", and "README"
            // becomes "REA001". For a name shorter than three, such as "AB", the cut stops at
            // nameStart and the result is "001".
            const std::string candidate =
                targetPath.substr(
                    0, std::max(nameStart, targetPath.size() - std::min<std::size_t>(3, targetPath.size()))) +
                number;
            if (!Exists(candidate)) {
                backup = candidate;
            }
        }
        // An empty backup here means that all 999 names are taken; the old file is then left in
        // place.
        if (backup.empty() || std::rename(OnDisk(targetPath).c_str(), OnDisk(backup).c_str()) != 0) {
            ShowAbortMessage(WithArgument(kNotReplaced, targetPath));
            return 0;
        }
        Message(WithArgument(kRenamed, backup), platform::MB_OK);
    }
    // If the commit fails after the rename, the old system file is moved back under its own name,
    // so the system is not left without it.
    if (!file.replacement.Commit()) {
        if (!backup.empty()) {
            std::rename(OnDisk(backup).c_str(), OnDisk(targetPath).c_str());
        }
        ShowAbortMessage(WithArgument(kNotReplaced, targetPath));
        return 0;
    }
    SetInstalledAttributes(targetPath, file.source, file.program);
    return 1;
}
