#pragma once

#include "platform/NestedSeam.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What starting a program gave, in the codes the organiser shows: kProgramStarted (32) or more is success,
// 0 no memory, 2 file not found, 3 path not found, any other value the system's error number (31 for
// numbers of 32 and above).
constexpr int kProgramStarted = 32;
constexpr int kProgramOutOfMemory = 0;
constexpr int kProgramFileNotFound = 2;
constexpr int kProgramPathNotFound = 3;
constexpr int kProgramOtherError = 31;

// Splits a command line (Windows-1252) into the program and its arguments: words separated by blanks, and
// a part in double quotes kept as one word. Nothing else has a meaning, so no text can do more than name
// the program and its arguments.
std::vector<std::string> SplitCommandLine(std::string_view ansiCommand);

// A digest (SHA-256, in hex) of the argument vector that the command line starts: two command lines have
// the same digest exactly when they would run the same program with the same arguments.
std::string CommandDigest(std::string_view ansiCommand);

// Starts the program of the command line without a shell, in the background; a name without '/' is
// looked up in PATH.
int StartProgram(std::string_view ansiCommand);

// Test seam: while an instance lives, programs are recorded (as their argument vectors, in UTF-8) instead
// of started, and StartProgram returns the result set here.
class ProgramStartRecorder : public NestedSeam<ProgramStartRecorder> {
public:
    const std::vector<std::vector<std::string>>& Started() const { return started_; }
    void SetResult(int result) { result_ = result; }

    int Record(std::vector<std::string> arguments);

private:
    std::vector<std::vector<std::string>> started_;
    int result_ = kProgramStarted;
};

} // namespace platform
