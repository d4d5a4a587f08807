/*
 * Splits a Windows-1252 command line into words and starts them as a background process, without a
 * shell. StartProgram converts the words to UTF-8, then hands them to an installed recorder or,
 * without one, collects ended children and spawns a new one. The process ids of started children
 * stay in one static list until a later start finds them ended. CommandDigest uses the same
 * splitter as StartProgram, so blanks and quotes count only through the words they produce.
 */
#include "platform/ProgramStart.h"

#include "platform/Charset.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

std::vector<pid_t>& StartedChildren() {
    static std::vector<pid_t> children;
    return children;
}

// Children that have ended are collected so that none stays behind as a zombie.
void CollectEndedChildren() {
    std::vector<pid_t>& children = StartedChildren();
    // waitpid gives 0 while the child still runs, its id once it is collected and -1 when there is
    // no such child; the last two drop the entry. WNOHANG keeps a running child from blocking the
    // start.
    std::erase_if(children, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
}

bool DirectoryExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// For "/opt/x/run" a missing "/opt/x" gives path not found. A bare "run" or "/run" has no
// directory to test and gives file not found.
int MissingCode(const std::string& program) {
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos && slash > 0 && !DirectoryExists(program.substr(0, slash))) {
        return kProgramPathNotFound;
    }
    return kProgramFileNotFound;
}

int ResultOf(int error, const std::string& program) {
    switch (error) {
    case 0:
        return kProgramStarted;
    case ENOENT:
    case ENOTDIR:
        return MissingCode(program);
    case ENOMEM:
        return kProgramOutOfMemory;
    // EACCES (13) passes through unchanged; 3 would read as path not found and 40 as success, so
    // both become 31.
    default:
        // The number must stay below the success codes and clear of the codes above.
        return error == 1 || (error > kProgramPathNotFound && error < kProgramStarted) ? error
                                                                                       : kProgramOtherError;
    }
}

int Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // The pointers borrow the strings' own buffers, so arguments must stay unchanged until the
        // spawn returns.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session, so that the program outlives the organiser and gets none of its terminal signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // The error comes back as the return value, not in errno; child is meaningful only when it is
    // 0.
    const int error = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error == 0) {
        StartedChildren().push_back(child);
    }
    return ResultOf(error, arguments.front());
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view ansiCommand) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : ansiCommand) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone begins a word, so "" yields an empty argument. Quotes may also sit
            // inside a word: a"b c"d becomes ab cd. An unclosed quote runs to the end of the line.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string CommandDigest(std::string_view ansiCommand) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string& word : SplitCommandLine(ansiCommand)) {
        // Each word with its end mark, so that "a b" and "ab" differ.
        hash.addData(QByteArrayView(word.data(), static_cast<qsizetype>(word.size() + 1)));
    }
    return hash.result().toHex().toStdString();
}

int StartProgram(std::string_view ansiCommand) {
    std::vector<std::string> arguments;
    for (const std::string& word : SplitCommandLine(ansiCommand)) {
        arguments.push_back(Cp1252ToUtf8(word));
    }
    // A line that begins with "" has an empty first word and names no program.
    if (arguments.empty() || arguments.front().empty()) {
        return kProgramFileNotFound;
    }
    if (ProgramStartRecorder* recorder = ProgramStartRecorder::Installed()) {
        return recorder->Record(std::move(arguments));
    }
    CollectEndedChildren();
    return Spawn(arguments);
}

int ProgramStartRecorder::Record(std::vector<std::string> arguments) {
    started_.push_back(std::move(arguments));
    return result_;
}

} // namespace platform
