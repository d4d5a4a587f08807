#pragma once

#include "platform/Clock.h"
#include "platform/MessageBoxScript.h"

#include <optional>
#include <string>

namespace testsupport {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // The full path of a file inside the directory.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

// A home, configuration and Windows directory of the program's own for its whole run, so that nothing it
// runs, and no program it starts, can read or write the user's real files.
class PrivateHome {
public:
    PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    TempDir home_;
};

// Points the Windows directory ($KALVENTO_WINDIR) at a temporary directory of its own and restores the
// previous value afterwards.
class WindowsDirectoryGuard {
public:
    WindowsDirectoryGuard();
    ~WindowsDirectoryGuard();
    WindowsDirectoryGuard(const WindowsDirectoryGuard&) = delete;
    WindowsDirectoryGuard& operator=(const WindowsDirectoryGuard&) = delete;

    const std::string& Path() const { return directory_.Path(); }
    std::string File(const std::string& name) const { return directory_.File(name); }

private:
    TempDir directory_;
    std::optional<std::string> previous_;
};

// Holds the layer's clock at a fixed time for its lifetime.
class ClockGuard {
public:
    explicit ClockGuard(const platform::LocalTime& time);
    ClockGuard(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    ~ClockGuard();
    ClockGuard(const ClockGuard&) = delete;
    ClockGuard& operator=(const ClockGuard&) = delete;

    void Set(const platform::LocalTime& time);
};

// Makes ProgramDirectory() report the given directory, or a temporary one of its own.
class ProgramDirectoryGuard {
public:
    ProgramDirectoryGuard();
    explicit ProgramDirectoryGuard(const std::string& directory);
    ~ProgramDirectoryGuard();
    ProgramDirectoryGuard(const ProgramDirectoryGuard&) = delete;
    ProgramDirectoryGuard& operator=(const ProgramDirectoryGuard&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::optional<TempDir> own_;
    std::string path_;
};

// Switches LC_NUMERIC to a German locale, where printf writes "2,50", and restores the previous one.
// Active() is false when the system has no German locale; a test then skips what needs it.
class GermanNumericLocaleGuard {
public:
    GermanNumericLocaleGuard();
    ~GermanNumericLocaleGuard();
    GermanNumericLocaleGuard(const GermanNumericLocaleGuard&) = delete;
    GermanNumericLocaleGuard& operator=(const GermanNumericLocaleGuard&) = delete;

    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// A message-box script that fails the running test, when it ends, on every box it did not expect, every
// mismatch and every expected box that never came.
class StrictMessageBoxScript : public platform::MessageBoxScript {
public:
    StrictMessageBoxScript() = default;
    ~StrictMessageBoxScript();
};

// Whole-file helpers for fixtures built by code; bytes are written and read unchanged.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

} // namespace testsupport
