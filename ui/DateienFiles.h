#pragma once

#include "ui/FrameDataFiles.h"

#include <memory>
#include <string>
#include <vector>

class AppointmentReadAhead;

// The frame's view of the file set Dateien and the two stores.
class DateienFiles : public FrameDataFiles {
public:
    DateienFiles();
    ~DateienFiles() override;

    bool IsModified(Kind kind) const override;
    bool IsEmpty(Kind kind) const override;
    bool IsNamed(Kind kind) override;
    bool Save(Kind kind) override;
    std::string Path(Kind kind) const override;
    // Only the plain start is read ahead: no file on the command line, an appointment file as the default.
    void ReadStartFilesAhead(const std::vector<std::string>& commandLine) override;
    void OpenStartFiles(const std::vector<std::string>& commandLine) override;

private:
    void OpenCommandLineFile(const std::string& name);
    void OpenDefaultFiles();
    // Opens and loads the current path of the current kind; false when it is missing or does not load.
    bool OpenAndLoad();
    void ReportMissingDefault(int fileKind, const std::string& path);
    // After an old combined default file was read into both stores: a file of each kind of its own.
    void MakeOwnFile(int fileKind, const std::string& path, const char* key);

    std::unique_ptr<AppointmentReadAhead> readAhead_;
};
