/*
 * Carries out an installer's program group commands by writing files for the desktop's menu.
 * Execute parses one command text and hands its arguments to CreateGroup or AddItem, which turn
 * Windows-1252 into UTF-8, escape it and write the files. The current group and its items live in
 * the object, so CreateGroup must come before AddItem; Terminate forgets both but leaves the
 * files. WriteMenu builds the whole menu file anew from that state after each change.
 */
#include "platform/DesktopEntries.h"

#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/IniDocument.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// Leads every file name written here and so sets the files apart from other programs' entries.
constexpr std::string_view kVendor = "kalvento-";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeBased(const char* variable, const char* fallback) {
    const std::string value = Environment(variable);
    // Only an absolute path counts; a relative or empty value falls back to the directory below
    // HOME.
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    return Environment("HOME") + "/" + fallback;
}

bool HasControlCharacter(std::string_view text) {
    // The cast matters where char is signed: a Windows-1252 letter such as 0xE4 would be negative
    // there and pass for a control character.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Letters and digits of the name, lower case; everything else becomes '_', so the id is a valid file name.
std::string IdOf(std::string_view ansiName) {
    // For example "My Tools 2" becomes "my_tools_2".
    std::string id;
    for (const char c : ansiName) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        id.push_back(plain ? AnsiToLower(c) : '_');
    }
    return id;
}

// A value of the string kinds, with the escapes the desktop entry format gives them.
std::string EscapeValue(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        // Texts that come through Execute hold no control characters, so the backslash is the only
        // character left to escape.
        if (c == '\\') {
            escaped += "\\\\";
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::string EscapeXml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    std::error_code error;
    // The error is not looked at, as the check that counts is whether the replacement opens.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FileReplacement replacement(path);
    if (!replacement.IsOpen()) {
        return false;
    }
    // Commit is reached only when the whole text was written.
    if (replacement.Output().Write(text.data(), text.size()) != static_cast<long>(text.size())) {
        return false;
    }
    return replacement.Commit();
}

// "[Name(a,b)]" as its name and its arguments without the blanks around them; nothing when malformed.
bool ParseCommand(std::string_view command, std::string& name, std::vector<std::string>& arguments) {
    if (command.size() < 4 || command.front() != '[' || command.back() != ']' ||
        command[command.size() - 2] != ')') {
        return false;
    }
    // Drops the "[" in front and the ")]" at the end: "[AddItem(a, b)]" has 15 characters, so the
    // 12 of "AddItem(a, b" remain, which yield the name AddItem and the arguments "a" and "b".
    const std::string_view inner = command.substr(1, command.size() - 3);
    const std::size_t open = inner.find('(');
    if (open == std::string_view::npos) {
        return false;
    }
    name = std::string(TrimBlanks(inner.substr(0, open)));
    std::string_view rest = inner.substr(open + 1);
    if (rest.find_first_of("()[]\"") != std::string_view::npos) {
        return false;
    }
    arguments.clear();
    for (;;) {
        const std::size_t comma = rest.find(',');
        // Empty parentheses still give one empty argument, which is why CreateGroup tests the
        // first argument's text too.
        arguments.emplace_back(TrimBlanks(rest.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return true;
        }
        rest = rest.substr(comma + 1);
    }
}

} // namespace

std::string DesktopExecLine(const std::vector<std::string>& argv) {
    // Two layers follow each other: quoting for the command line, then EscapeValue for the file
    // format. A backslash in an argument thus ends up as four, and a dollar sign gets two in front
    // of it. A single percent sign would start a field code.
    std::string line;
    for (const std::string& argument : argv) {
        if (!line.empty()) {
            line.push_back(' ');
        }
        line.push_back('"');
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                line.push_back('\\');
            }
            line.push_back(c);
            if (c == '%') {
                line.push_back('%');
            }
        }
        line.push_back('"');
    }
    return EscapeValue(line);
}

// Kept in Windows-1252 because AddItem compares it with command texts, which come in that
// encoding.
DesktopEntries::DesktopEntries(std::string windowsDirectory)
    : notepad_(Utf8ToCp1252(windowsDirectory) + "/NotePad.EXE") {}

std::string DesktopEntries::DataHome() {
    return HomeBased("XDG_DATA_HOME", ".local/share");
}
std::string DesktopEntries::ConfigHome() {
    return HomeBased("XDG_CONFIG_HOME", ".config");
}

bool DesktopEntries::Initiate() {
    std::error_code error;
    std::filesystem::create_directories(DataHome() + "/applications", error);
    // What counts is that the directory is there, whether it was just made or existed before.
    return std::filesystem::is_directory(DataHome() + "/applications", error);
}

bool DesktopEntries::Execute(std::string_view command) {
    std::string name;
    std::vector<std::string> arguments;
    // A line break in a name would start a new key in the desktop entry, so control characters are
    // refused before anything is parsed.
    if (HasControlCharacter(command) || !ParseCommand(command, name, arguments)) {
        return false;
    }
    if (CompareAnsiNoCase(name, "CreateGroup") == 0) {
        return CreateGroup(arguments);
    }
    if (CompareAnsiNoCase(name, "AddItem") == 0) {
        return AddItem(arguments);
    }
    return false;
}

void DesktopEntries::Terminate() {
    group_.clear();
    groupId_.clear();
    items_.clear();
}

bool DesktopEntries::CreateGroup(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty()) {
        return false;
    }
    // The state is set before writing because WriteMenu reads it. The item list starts empty, so a
    // group created again gets a menu of just the items added after that.
    group_ = Cp1252ToUtf8(arguments.front());
    groupId_ = std::string(kVendor) + IdOf(arguments.front());
    items_.clear();
    const std::string text = "[Desktop Entry]\nType=Directory\nName=" + EscapeValue(group_) + "\n";
    return WriteWholeFile(DataHome() + "/desktop-directories/" + groupId_ + ".directory", text) &&
           WriteMenu();
}

bool DesktopEntries::AddItem(const std::vector<std::string>& arguments) {
    // ParseCommand splits at every comma, so a command line or name that contains one arrives as
    // more than two arguments and is refused.
    if (groupId_.empty() || arguments.size() != 2 || arguments[0].empty() || arguments[1].empty()) {
        return false;
    }
    const std::string& commandLine = arguments[0];
    std::vector<std::string> argv;
    const std::string viewerPrefix = notepad_ + " ";
    // Strictly longer than the prefix, so that a file name remains. With the directory
    // "C:/WINDOWS", the command line "c:/windows/notepad.exe a.txt" runs xdg-open with "a.txt".
    if (commandLine.size() > viewerPrefix.size() &&
        CompareAnsiNoCase(commandLine.substr(0, viewerPrefix.size()), viewerPrefix) == 0) {
        argv = {"xdg-open", Cp1252ToUtf8(commandLine.substr(viewerPrefix.size()))};
    } else {
        argv = {Cp1252ToUtf8(commandLine)};
    }
    const std::string fileName = groupId_ + "-" + IdOf(arguments[1]) + ".desktop";
    const std::string text =
        "[Desktop Entry]\nType=Application\nName=" + EscapeValue(Cp1252ToUtf8(arguments[1])) +
        "\nExec=" + DesktopExecLine(argv) + "\n";
    // The entry is written before the menu names it. Adding the same name again replaces the file,
    // and the check below keeps it listed once.
    if (!WriteWholeFile(DataHome() + "/applications/" + fileName, text)) {
        return false;
    }
    if (std::none_of(items_.begin(), items_.end(),
                     [&](const Item& item) { return item.fileName == fileName; })) {
        items_.push_back({fileName});
    }
    return WriteMenu();
}

bool DesktopEntries::WriteMenu() const {
    std::string text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                       EscapeXml(group_) + "</Name>\n    <Directory>" + groupId_ +
                       ".directory</Directory>\n    <Include>\n";
    for (const Item& item : items_) {
        // File names need no XML escaping, since IdOf leaves only letters, digits and '_' in them.
        text += "      <Filename>" + item.fileName + "</Filename>\n";
    }
    text += "    </Include>\n  </Menu>\n</Menu>\n";
    return WriteWholeFile(ConfigHome() + "/menus/applications-merged/" + groupId_ + ".menu", text);
}

} // namespace platform
