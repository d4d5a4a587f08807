#pragma once

#include "platform/DeviceContext.h"
#include "platform/NestedSeam.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Module;
class Window;

// A sheet of paper as the printer takes it, in tenths of a millimetre from the sheet's top-left corner.
struct PaperLayout {
    int width = 0;
    int height = 0;
    Rect printable; // the part of the sheet the printer reaches
};

// The pages of one print job. The printer asks for page 1, 2, ... while HasPage says yes and prints each;
// a page may begin further sheets itself through its context's NewPage.
class Printout {
public:
    explicit Printout(std::string title); // Windows-1252: the job's name, shown by the abort dialog
    virtual ~Printout();
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;

    const std::string& Title() const { return title_; }
    virtual bool HasPage(int page);
    // dc is in MM_TEXT with its origin at the printable area's corner, in the printer's device units.
    virtual void PrintPage(DeviceContext& dc, int page) = 0;

private:
    std::string title_;
};

// Why a job did not print, for the report.
enum class PrintError { None, Cancelled, NoDevice, Failed };

// A printer: the system's default one (the print system's default queue), or, with none installed, a PDF
// file that the user names when the job starts; so a job can always go somewhere.
class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The queue's name; empty while jobs go to a PDF file. Windows-1252.
    std::string DeviceName() const;
    bool PrintsToFile() const;
    PaperLayout Paper() const;
    // A context that draws nothing and answers what the paper is: the resolution, the printable size and
    // the escapes.
    std::unique_ptr<DeviceContext> InformationContext() const;

    // The system's printer dialog: printer, paper and orientation stay for the following jobs.
    void Setup(Window* parent);
    // Prints without asking, but for the file's name when jobs go to a PDF file. The abort dialog (template
    // 32599 of texts) shows while pages are sent; a job that fails or is cancelled is reported in a
    // message box with the texts' printing messages (32591 to 32597). True when every page was sent.
    bool Print(Window* parent, Printout& printout, const Module& texts);
    PrintError LastError() const { return error_; }

    struct State;

private:
    std::unique_ptr<State> state_;
    PrintError error_ = PrintError::None;
};

// Test seam: while an instance lives, new printers write the PDF file at path on this paper ("A4",
// "Letter", ...) at this resolution, with this unprintable border (0.1 mm) on every side, in place of the
// system's printer and without asking for a name.
class PdfPrinterSeam : public NestedSeam<PdfPrinterSeam> {
public:
    explicit PdfPrinterSeam(std::string path, std::string paper = "A4", int resolution = 600, int border = 0);

    const std::string& Path() const { return path_; }
    const std::string& PaperName() const { return paper_; }
    int Resolution() const { return resolution_; }
    int Border() const { return border_; }

private:
    std::string path_;
    std::string paper_;
    int resolution_;
    int border_;
};

} // namespace platform
