#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A word of a PDF page as pdftotext -bbox finds it, in points from the page's top-left corner; UTF-8.
struct PdfWord {
    int page = 0; // from 1
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::string text;
};

struct PdfPage {
    double width = 0; // points
    double height = 0;
};

// What poppler's tools read from a PDF file.
class PdfDocument {
public:
    explicit PdfDocument(const std::string& path);

    const std::vector<PdfPage>& Pages() const { return pages_; }
    const std::vector<PdfWord>& Words() const { return words_; }
    std::vector<PdfWord> WordsOnPage(int page) const;
    // The words of a page joined by blanks, in reading order.
    std::string TextOfPage(int page) const;
    // Each page as PNG at the resolution, named prefix-N.png; the file names in page order.
    std::vector<std::string> SavePngs(const std::string& prefix, int resolution = 100) const;

private:
    std::string path_;
    std::vector<PdfPage> pages_;
    std::vector<PdfWord> words_;
};

// The standard output of a command run by the shell (tests only, with paths they made themselves).
std::string CommandOutput(const std::string& command);
// The file's path in the build directory's folder for printed pages, created when missing.
std::string PrintedPagePath(const std::string& name);

} // namespace testsupport
