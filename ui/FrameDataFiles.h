#pragma once

#include <string>
#include <vector>

// What the frame needs of the data files and their stores: at start-up, in its caption and when it
// closes. The frame works through this interface so that the closing questions can be tested alone.
class FrameDataFiles {
public:
    enum class Kind { Appointments, Addresses };

    virtual ~FrameDataFiles() = default;

    virtual bool IsModified(Kind kind) const = 0;
    virtual bool IsEmpty(Kind kind) const = 0;
    // The store has a file of its own to be saved into.
    virtual bool IsNamed(Kind kind) = 0;
    // Saves into the named file; false when that failed.
    virtual bool Save(Kind kind) = 0;
    virtual std::string Path(Kind kind) const = 0;

    // May begin to read the start files on a thread of its own, before the windows are built; by default
    // nothing is read ahead.
    virtual void ReadStartFilesAhead(const std::vector<std::string>&) {}
    // The files named on the command line, then the default files of the options unless a command-line
    // file named the current kind.
    virtual void OpenStartFiles(const std::vector<std::string>& commandLine) = 0;
};
