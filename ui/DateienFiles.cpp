#include "ui/DateienFiles.h"

#include "calendar/AppointmentReadAhead.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/LangText.h"
#include "calendar/Settings.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "ui/ClsFileSetUi.h"

namespace {

int FileKindOf(FrameDataFiles::Kind kind) {
    return kind == FrameDataFiles::Kind::Appointments ? FK_APPOINTMENTS : FK_ADDRESSES;
}

std::string GeneralPath() {
    return std::string(SETTINGS_ROOT) + "General";
}

// The path with its last character replaced by letter, in upper case when that character was.
std::string WithLastLetter(const std::string& path, char letter) {
    std::string result = path;
    const char last = result.back();
    result.back() = last >= 'A' && last <= 'Z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    return result;
}

} // namespace

DateienFiles::DateienFiles() = default;

// A start that ends before its files are opened waits for the thread and drops what it read.
DateienFiles::~DateienFiles() = default;

bool DateienFiles::IsModified(Kind kind) const {
    return kind == Kind::Appointments ? TerminListe.IsModified() : AdressListe.IsModified();
}

bool DateienFiles::IsEmpty(Kind kind) const {
    return (kind == Kind::Appointments ? TerminListe.Count() : AdressListe.Count()) == 0;
}

bool DateienFiles::IsNamed(Kind kind) {
    Dateien.kind = static_cast<std::int16_t>(FileKindOf(kind));
    return Dateien.IsNamed();
}

bool DateienFiles::Save(Kind kind) {
    Dateien.kind = static_cast<std::int16_t>(FileKindOf(kind));
    return Dateien.Save(false);
}

std::string DateienFiles::Path(Kind kind) const {
    return kind == Kind::Appointments ? Dateien.AppointmentPath() : Dateien.AddressPath();
}

void DateienFiles::ReadStartFilesAhead(const std::vector<std::string>& commandLine) {
    if (!commandLine.empty()) {
        return;
    }
    const std::string defaultFile = ReadSetting(GeneralPath(), "DefaultFile", "");
    if (!defaultFile.empty()) {
        readAhead_ = std::make_unique<AppointmentReadAhead>(defaultFile, CurrentUserCode());
    }
}

void DateienFiles::OpenStartFiles(const std::vector<std::string>& commandLine) {
    // From here on the file set asks the user: a protected start file already needs the prompt.
    Dateien.SetUi(&ProgramFileSetUi());
    // The thread is done with the file before the file set opens it.
    const std::unique_ptr<AppointmentReadAhead> ahead = std::move(readAhead_);
    if (ahead) {
        ahead->Wait();
    }
    Dateien.OfferReadAhead(ahead.get());
    for (const std::string& name : commandLine) {
        OpenCommandLineFile(name);
    }
    if (!Dateien.IsNamed()) {
        OpenDefaultFiles();
    }
    Dateien.OfferReadAhead(nullptr);
}

void DateienFiles::OpenCommandLineFile(const std::string& name) {
    if (name.empty()) {
        return;
    }
    const char last = name.back();
    Dateien.kind = static_cast<std::int16_t>(last == 'a' || last == 'A' ? FK_ADDRESSES : FK_APPOINTMENTS);
    Dateien.SetPath(name, FK_NONE);
    // A file that cannot be opened is passed over without a word; one that does not load has said why.
    // A file of unknown format asks for a new set of files: that runs now, before the next file is opened,
    // so that it cannot empty what that file brings.
    if (Dateien.OpenFiles(FM_OPEN, false, false, false) && !Dateien.Load(false)) {
        platform::DeliverPostedMessages();
    }
}

bool DateienFiles::OpenAndLoad() {
    return platform::FileExists(Dateien.CurrentPath()) && Dateien.OpenFiles(FM_OPEN, false, false, false) &&
           Dateien.Load(false);
}

void DateienFiles::ReportMissingDefault(int fileKind, const std::string& path) {
    const std::string text = FormatText(LoadLangText(IDS_FILE_NOT_FOUND), {std::string_view(path)});
    Dateien.SetPath("", fileKind);
    // The store of the kind that failed starts empty; the other keeps what it has.
    if (fileKind == FK_ADDRESSES) {
        AdressListe.InitEmpty();
    } else {
        TerminListe.InitEmpty();
    }
    // A file that another program holds is there: the file set has said that it is in use.
    if (!platform::FileExists(path) || !Dateien.LastOpenInUse()) {
        platform::ShowMessageBox(platform::kNoWindow, text, LoadLangText(IDS_DEFAULTS_CAPTION),
                                 platform::MB_OK);
    }
}

void DateienFiles::MakeOwnFile(int fileKind, const std::string& path, const char* key) {
    Dateien.kind = static_cast<std::int16_t>(fileKind);
    Dateien.SetPath(path, fileKind);
    const bool made =
        !platform::FileExists(path) && Dateien.OpenFiles(FM_SAVE, true, false, false) && Dateien.Save(false);
    if (!made) {
        Dateien.SetPath(LoadLangText(IDS_UNNAMED), fileKind);
        WriteSetting(GeneralPath(), key, "");
    }
}

void DateienFiles::OpenDefaultFiles() {
    const std::string defaultFile = ReadSetting(GeneralPath(), "DefaultFile", "");
    bool converted = false;
    if (!defaultFile.empty()) {
        const bool combined = Dateien.FileKind(defaultFile) == FK_COMBINED;
        Dateien.SetPath(defaultFile, FK_NONE);
        const int kindUsed = Dateien.kind == FK_ADDRESSES ? FK_ADDRESSES : FK_APPOINTMENTS;
        if (OpenAndLoad()) {
            converted = combined;
        } else {
            ReportMissingDefault(kindUsed, defaultFile);
        }
    }
    if (converted) {
        const std::string appointments = WithLastLetter(defaultFile, 't');
        const std::string addresses = WithLastLetter(defaultFile, 'a');
        WriteSetting(GeneralPath(), "DefaultFile", appointments);
        MakeOwnFile(FK_APPOINTMENTS, appointments, "DefaultFile");
        WriteSetting(GeneralPath(), "AddressFile", addresses);
        MakeOwnFile(FK_ADDRESSES, addresses, "AddressFile");
        return;
    }
    const std::string addressFile = ReadSetting(GeneralPath(), "AddressFile", "");
    if (!addressFile.empty()) {
        Dateien.kind = FK_ADDRESSES;
        Dateien.SetPath(addressFile, FK_ADDRESSES);
        if (!OpenAndLoad()) {
            ReportMissingDefault(FK_ADDRESSES, addressFile);
        }
    }
}
