/*
 * Runs a private X display for tests: it starts Xvfb, then openbox, then tries xdotool, and keeps
 * the first failure as the error text. Programs that stay are listed in started_ and ended by the
 * destructor, while short-lived tools go through Output, which waits for them itself. Windows are
 * found by asking xdotool again and again until a deadline, and pictures are read straight from
 * the server's frame buffer file.
 */
#include "tests/ui/XSession.h"

#include "tests/ui/ProgramRunner.h"

#include <QImage>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <thread>

namespace uitests {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(15);
constexpr auto kToolLimit = std::chrono::seconds(10);
constexpr auto kPollPause = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
std::chrono::milliseconds Left(Clock::time_point deadline) {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
}

// Everything the descriptor gives until its end, or until the deadline.
std::string ReadUntilEnd(int fd, Clock::time_point deadline, bool lineOnly) {
    std::string text;
    char buffer[512];
    while (Left(deadline).count() > 0) {
        pollfd wanted{fd, POLLIN, 0};
        // A timeout or an error ends the reading with what has come so far.
        if (poll(&wanted, 1, static_cast<int>(Left(deadline).count())) <= 0) {
            break;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        // One line is enough for a writer that goes on running and may keep its end open.
        if (lineOnly && text.find('\n') != std::string::npos) {
            break;
        }
    }
    return text;
}

// The index counts words, not bytes, and the caller makes sure that all four bytes exist. The
// bytes 00 00 05 00 give 5 * 256 = 1280.
std::uint32_t BigEndianWord(const std::string& bytes, std::size_t index) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Without the cast a byte from 0x80 up could be sign-extended and set all higher bits.
        value = value << 8 | static_cast<unsigned char>(bytes[index * 4 + i]);
    }
    return value;
}

} // namespace

// Each step needs the one before it, so the chain stops at the first that fails.
XSession::XSession() {
    if (!StartServer()) {
        error_ = "Xvfb did not start (package xvfb)";
    } else if (!Start({"openbox", "--sm-disable"}, {}) || !WaitForWindowManager()) {
        error_ = "openbox did not take over the display (package openbox)";
    } else if (XDoTool({"getmouselocation"}).empty()) {
        error_ = "xdotool does not run (package xdotool)";
    }
}

XSession::~XSession() {
    // In reverse order of starting, so that the programs and the window manager go before the
    // server whose display they use. The frame buffer directory is a member and so outlives them
    // all.
    for (auto child = started_.rbegin(); child != started_.rend(); ++child) {
        kill(*child, SIGTERM);
        WaitForProcess(*child, std::chrono::seconds(3));
    }
}

// The server names the free display it took on a pipe; the frame buffer is a file to read the screen from.
bool XSession::StartServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    // Both ends were made close-on-exec; the write end must stay open in the server, which is told
    // its number. The read end stays private to the test.
    fcntl(fds[1], F_SETFD, 0);
    const pid_t server = StartProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                       "1280x900x24", "-fbdir", frameBuffer_.Path(), "-nolisten", "tcp"},
                                      {});
    // With this copy left open, a server that dies early would not end the pipe, and the read
    // would last until its deadline.
    close(fds[1]);
    if (server > 0) {
        // Noted before the display number is checked, so that the destructor also ends a server
        // that never gave one.
        started_.push_back(server);
    }
    const std::string line = ReadUntilEnd(fds[0], Clock::now() + kStartLimit, true);
    close(fds[0]);
    display_ = line.substr(0, line.find('\n'));
    return server > 0 && !display_.empty() && display_.find_first_not_of("0123456789") == std::string::npos;
}

// A started process does not manage windows yet; the property on the root window shows that a
// window manager has taken over. The deadline is checked between calls, each with its own limit.
bool XSession::WaitForWindowManager() const {
    const auto deadline = Clock::now() + kStartLimit;
    while (Left(deadline).count() > 0) {
        if (Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, kToolLimit).find("window id") !=
            std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return false;
}

// True says only that the process was started; whether its window shows is for WaitForWindow to
// tell.
bool XSession::Start(const std::vector<std::string>& words, const std::vector<std::string>& variables) {
    std::vector<std::string> all = variables;
    all.push_back(DisplayVariable());
    const pid_t child = StartProcess(words, all);
    if (child > 0) {
        started_.push_back(child);
    }
    return child > 0;
}

std::string XSession::Output(const std::vector<std::string>& words, std::chrono::milliseconds limit) const {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    // One deadline covers both the reading and the exit, so a slow output leaves less time for the
    // end.
    const auto deadline = Clock::now() + limit;
    const pid_t child = StartProcess(words, {DisplayVariable()}, fds[1]);
    // Closed before reading, or the end of the output would never be seen.
    close(fds[1]);
    const std::string text = child > 0 ? ReadUntilEnd(fds[0], deadline, false) : std::string();
    close(fds[0]);
    const bool ended = child > 0 && WaitForProcess(child, Left(deadline)) == 0;
    // Output counts only with exit status 0; text from a failed or unfinished tool is dropped.
    return ended ? text : std::string();
}

std::string XSession::XDoTool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> words = {"xdotool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return Output(words, kToolLimit);
}

std::string XSession::WaitForWindow(const std::string& namePattern, std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    while (Left(deadline).count() > 0) {
        const std::string found = XDoTool({"search", "--onlyvisible", "--name", namePattern});
        if (!found.empty()) {
            // xdotool prints one id per line; the first match is taken.
            return found.substr(0, found.find('\n'));
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return {};
}

bool XSession::WaitForNoWindow(const std::string& namePattern, std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    while (Left(deadline).count() > 0) {
        if (XDoTool({"search", "--onlyvisible", "--name", namePattern}).empty()) {
            return true;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return false;
}

// The frame buffer file is an XWD picture: a header of big-endian words, a colour map, then the pixels.
bool XSession::Screenshot(const std::string& path) const {
    const std::string bytes = testsupport::ReadWholeFile(frameBuffer_.File("Xvfb_screen0"));
    constexpr std::size_t kHeaderWords = 25;
    if (bytes.size() < kHeaderWords * 4) {
        return false;
    }
    // These words are read only after the check that all 25, 100 bytes, are there.
    const std::uint32_t headerSize = BigEndianWord(bytes, 0);
    const std::uint32_t width = BigEndianWord(bytes, 4);
    const std::uint32_t height = BigEndianWord(bytes, 5);
    const std::uint32_t byteOrder = BigEndianWord(bytes, 7);
    const std::uint32_t bitsPerPixel = BigEndianWord(bytes, 11);
    const std::uint32_t bytesPerLine = BigEndianWord(bytes, 12);
    const std::uint32_t colours = BigEndianWord(bytes, 19);
    // The header's own size is used, since a window name may follow the fixed words. Each colour
    // map entry takes 12 bytes.
    const std::size_t pixels = headerSize + colours * std::size_t{12};
    // Little-endian 32-bit pixels are what QImage's RGB32 holds.
    if (byteOrder != 0 || bitsPerPixel != 32 || bytes.size() < pixels + std::size_t{bytesPerLine} * height) {
        return false;
    }
    // The image borrows the memory of bytes, which must outlive it. The line length is passed on
    // because lines may be padded; 1280 pixels need at least 5120 bytes.
    const QImage screen(reinterpret_cast<const uchar*>(bytes.data() + pixels), static_cast<int>(width),
                        static_cast<int>(height), static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32);
    return screen.copy().save(QString::fromStdString(path), "PNG");
}

} // namespace uitests
