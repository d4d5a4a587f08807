/*
 * Reads PDF files for tests by running poppler's command-line tools through the shell. The
 * constructor runs pdftotext once and fills pages_ and words_ from its output; the word queries
 * then only filter that list, while SavePngs starts pdftoppm on the same path and derives the file
 * names from the page count. A missing tool or an unreadable file yields no output, hence a
 * document without pages or words.
 */
#include "tests/support/PdfPages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>

namespace testsupport {

namespace {

// Within single quotes the shell leaves blanks and $ alone; the text must hold no single quote of
// its own.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string Unescaped(std::string text) {
    // The ampersand comes last: &amp;lt; stands for the text &lt; and would otherwise be decoded
    // twice, to a bare <.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::strlen(entity), character);
        }
    }
    return text;
}

} // namespace

std::string CommandOutput(const std::string& command) {
    // pclose waits for the command to end, so files it writes are complete when this function
    // returns; SavePngs relies on that.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe) {
        return output;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        output.append(buffer, n);
    }
    return output;
}

std::string PrintedPagePath(const std::string& name) {
    const char* build = std::getenv("KALV_BINARY_DIR");
    const std::string directory = std::string(build != nullptr ? build : ".") + "/printed-pages";
    std::filesystem::create_directories(directory);
    return directory + "/" + name;
}

PdfDocument::PdfDocument(const std::string& path) : path_(path) {
    const std::string xml = CommandOutput("pdftotext -bbox " + Quoted(path) + " - 2>/dev/null");
    static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::size_t lineStart = 0;
    while (lineStart < xml.size()) {
        std::size_t lineEnd = xml.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = xml.size();
        }
        const std::string line = xml.substr(lineStart, lineEnd - lineStart);
        std::smatch match;
        if (std::regex_search(line, match, page)) {
            pages_.push_back({std::stod(match[1]), std::stod(match[2])});
        } else if (std::regex_search(line, match, word)) {
            // The count of pages seen so far numbers the word, since a page's own line comes
            // before its words.
            words_.push_back({static_cast<int>(pages_.size()), std::stod(match[1]), std::stod(match[2]),
                              std::stod(match[3]), std::stod(match[4]), Unescaped(match[5])});
        }
        // After a last line without a newline this lies past the end, which stops the loop.
        lineStart = lineEnd + 1;
    }
}

std::vector<PdfWord> PdfDocument::WordsOnPage(int page) const {
    std::vector<PdfWord> found;
    for (const PdfWord& w : words_) {
        if (w.page == page) {
            found.push_back(w);
        }
    }
    return found;
}

std::string PdfDocument::TextOfPage(int page) const {
    std::string text;
    for (const PdfWord& w : WordsOnPage(page)) {
        text += (text.empty() ? "" : " ") + w.text;
    }
    return text;
}

std::vector<std::string> PdfDocument::SavePngs(const std::string& prefix, int resolution) const {
    std::filesystem::create_directories(std::filesystem::path(prefix).parent_path());
    CommandOutput("pdftoppm -png -r " + std::to_string(resolution) + " " + Quoted(path_) + " " +
                  Quoted(prefix));
    std::vector<std::string> files;
    for (std::size_t page = 1; page <= pages_.size(); ++page) {
        // pdftoppm pads the page number to the width of the last one.
        const std::string number = std::to_string(page);
        // With 12 pages, page 3 becomes 03: two digits less one leaves one zero to add.
        const std::string padded =
            std::string(std::to_string(pages_.size()).size() - number.size(), '0') + number;
        files.push_back(prefix + "-" + padded + ".png");
    }
    return files;
}

} // namespace testsupport
