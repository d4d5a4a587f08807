/*
 * Runs print jobs on the system's printer or into a PDF file, and describes the paper to code that
 * lays out pages. One QPrinter, held in the state, is set up by the constructor, changed by Setup
 * and used by the following jobs. Print settles the output file, shows the abort dialog, then
 * draws page after page through a DeviceContext on a PrinterSurface. The dialog and the surface
 * share one cancel flag that Print owns; it changes only while events are processed, which is why
 * this happens between pages and sheets. A job that fails or is cancelled once printing is under
 * way ends in a message box.
 */
#include "platform/Printer.h"

#include "platform/Charset.h"
#include "platform/Dialog.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Module.h"
#include "platform/PainterSurface.h"
#include "platform/RecordingSurface.h"

#include <QCoreApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace platform {

namespace {

constexpr unsigned kAbortDialog = 32599;
// Both controls hold a pattern with "%s" in the template, which Show fills in.
constexpr int kAbortTitle = 101;
constexpr int kAbortDevice = 102;
// The message around the cause: its first "%s" takes the job's title, its second the text of one
// of the causes below.
constexpr unsigned kNotPrinted = 32591;
constexpr unsigned kCauseCancelled = 32594;
constexpr unsigned kCauseFailed = 32596;
constexpr unsigned kCauseNoDevice = 32597;
// Jobs into a PDF file get a printer's resolution, so that lengths in device units look as on paper.
constexpr int kPdfResolution = 600;

// QString holds UTF-16, so its units are viewed in place and only the step to Windows-1252
// converts anything.
std::string ToAnsi(const QString& text) {
    return Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

QString FromAnsi(std::string_view ansi) {
    const std::u16string text = Cp1252ToUtf16(ansi);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Rounds instead of cutting off: 209.97 mm gives 2100, where a plain cast would give 2099.
int TenthsOfMillimetre(double millimetres) {
    return static_cast<int>(std::lround(millimetres * 10.0));
}

// Compares Qt's page size keys without regard to case, so "a4" finds A4; an unknown name gives A4
// as well.
QPageSize PageSizeNamed(const std::string& name) {
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(size).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
            return QPageSize(size);
        }
    }
    return QPageSize(QPageSize::A4);
}

void MakePdfPrinter(QPrinter& printer, int resolution) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(resolution);
    // Puts the painter's origin at the printable area's corner instead of the sheet's.
    printer.setFullPage(false);
}

// The printer's paper as the painters see it: device units from the printable area's corner.
PaperGeometry GeometryOf(const QPrinter& printer) {
    const int resolution = printer.resolution();
    const QRect paint = printer.pageLayout().paintRectPixels(resolution);
    const QRect full = printer.pageLayout().fullRectPixels(resolution);
    // First how far the printable corner lies inside the sheet, then the whole sheet's size. At
    // 600 dots per inch a border of 5 mm gives an offset of about 118.
    return {{paint.left(), paint.top()}, {full.width(), full.height()}};
}

// Texts of the library are outside data: only "%s" is filled, with the arguments in turn.
std::string FillStrings(const std::string& pattern, const std::string& first, const std::string& second) {
    std::string out;
    int argument = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // At the last character compare sees only one character, so a lone '%' at the end is
        // copied as it is. So is a third "%s".
        if (pattern.compare(i, 2, "%s") == 0 && argument < 2) {
            // Inserted text is not scanned again, so a "%s" in a job's title stays as it is. "%s:
            // %s" with "May" and "PDF" gives "May: PDF".
            out += argument++ == 0 ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// A painter surface on a printer: it answers the escapes and begins further sheets.
class PrinterSurface : public PainterSurface {
public:
    // The device size is the printable area, not the sheet. The flag is held by reference, so a
    // cancel during the job is seen here.
    PrinterSurface(QPainter& painter, QPrinter& printer, const bool& cancelled)
        : PainterSurface(painter, printer.resolution(),
                         printer.pageLayout().paintRectPixels(printer.resolution()).size()),
          printer_(printer), cancelled_(cancelled) {}

    std::optional<PaperGeometry> Paper() const override { return GeometryOf(printer_); }

    bool NewPage() override {
        // Lets a waiting click on the cancel button take effect before another sheet is begun.
        QCoreApplication::processEvents();
        return !cancelled_ && printer_.newPage();
    }

private:
    QPrinter& printer_;
    const bool& cancelled_;
};

// The abort dialog: the job's name and where it goes, with a button that cancels the job.
class AbortDialog : public Dialog {
public:
    AbortDialog(Window* parent, const Module& texts, bool& cancelled)
        : Dialog(parent, texts, kAbortDialog), cancelled_(cancelled) {}

    void Show(const std::string& title, const std::string& device, const std::string& port) {
        // Without a dialog the job goes on; it just cannot be cancelled from here.
        if (!Create()) {
            return;
        }
        // The controls exist only after Create, and their own texts serve as the patterns.
        SetItemText(kAbortTitle, FillStrings(GetItemText(kAbortTitle, 255), title, {}));
        SetItemText(kAbortDevice, FillStrings(GetItemText(kAbortDevice, 255), device, port));
        QCoreApplication::processEvents();
    }

    // Only raises the flag and ends the dialog; Print sees the flag at its next check and aborts
    // the job.
    void CmCancel() override {
        cancelled_ = true;
        EndDialog(IDCANCEL);
    }

    std::string Caption() const { return Template() != nullptr ? Template()->caption : std::string(); }

private:
    bool& cancelled_;
};

} // namespace

Printout::Printout(std::string title) : title_(std::move(title)) {}

Printout::~Printout() = default;

// A printout has one page unless a derived class says otherwise.
bool Printout::HasPage(int page) {
    return page == 1;
}

struct Printer::State {
    QPrinter printer{QPrinter::HighResolution};
    // Set while jobs go to a file named by the program rather than the user.
    std::string fixedFile;
};

// An installed seam comes first, then the system's default printer; with neither, jobs go to a PDF
// file whose name is settled in Print. The seam is read only here for paper, resolution and path,
// so a printer keeps them after the seam is gone.
Printer::Printer() : state_(std::make_unique<State>()) {
    QPrinter& printer = state_->printer;
    if (const PdfPrinterSeam* seam = PdfPrinterSeam::Installed()) {
        MakePdfPrinter(printer, seam->Resolution());
        printer.setPageSize(PageSizeNamed(seam->PaperName()));
        // From tenths of a millimetre to millimetres: 50 becomes 5.0.
        const double border = seam->Border() / 10.0;
        printer.setPageMargins(QMarginsF(border, border, border, border), QPageLayout::Millimeter);
        state_->fixedFile = seam->Path();
        return;
    }
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (system.isNull()) {
        MakePdfPrinter(printer, kPdfResolution);
        return;
    }
    printer.setPrinterName(system.printerName());
    printer.setFullPage(false);
}

Printer::~Printer() = default;

std::string Printer::DeviceName() const {
    return PrintsToFile() ? std::string() : ToAnsi(state_->printer.printerName());
}

// Read from the printer at each call, so a change made to it in the setup dialog counts at once.
bool Printer::PrintsToFile() const {
    return state_->printer.outputFormat() == QPrinter::PdfFormat;
}

// A4 gives 2100 by 2970; with a border of 5 mm the printable part runs from 50, 50 to 2050, 2920.
PaperLayout Printer::Paper() const {
    const QPageLayout layout = state_->printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    return {TenthsOfMillimetre(full.width()),
            TenthsOfMillimetre(full.height()),
            {TenthsOfMillimetre(paint.left()), TenthsOfMillimetre(paint.top()),
             TenthsOfMillimetre(paint.right()), TenthsOfMillimetre(paint.bottom())}};
}

// Takes size, resolution and paper from the same sources as PrinterSurface, so a layout measured
// here fits the job. They are copied: after Setup a new context is needed.
std::unique_ptr<DeviceContext> Printer::InformationContext() const {
    const QPrinter& printer = state_->printer;
    const PaperGeometry geometry = GeometryOf(printer);
    const QSize printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    auto surface =
        std::make_unique<RecordingSurface>(printable.width(), printable.height(), printer.resolution());
    surface->SetPaper(geometry);
    return std::make_unique<DeviceContext>(std::move(surface));
}

void Printer::Setup(Window* parent) {
    if (PdfPrinterSeam::Installed() != nullptr) {
        return;
    }
    QPrintDialog dialog(&state_->printer, parent != nullptr ? parent->Widget() : nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The dialog works on the printer itself, so its result needs no handling here.
    dialog.exec();
}

bool Printer::Print(Window* parent, Printout& printout, const Module& texts) {
    QPrinter& printer = state_->printer;
    const WindowHandle owner = parent != nullptr ? parent->Handle() : kNoWindow;
    error_ = PrintError::None;
    if (PrintsToFile()) {
        // A fixed name is set for each job. Otherwise a name the printer already holds, such as
        // one given for an earlier job, is used again, and only without one is the user asked.
        if (!state_->fixedFile.empty()) {
            printer.setOutputFileName(QString::fromStdString(state_->fixedFile));
        } else if (printer.outputFileName().isEmpty()) {
            FileDialogSetup setup;
            setup.types = {{"PDF (*.pdf)", "*.pdf"}};
            setup.defaultExtension = "pdf";
            const std::optional<FileDialogAnswer> answer = RunSaveFileDialog(setup);
            if (!answer) {
                // Leaving the file dialog ends the job without a message box, as the user has just
                // decided it.
                error_ = PrintError::Cancelled;
                return false;
            }
            printer.setOutputFileName(QString::fromStdString(answer->path));
        }
    }
    printer.setDocName(FromAnsi(printout.Title()));

    // Declared before the dialog and the context, which hold references to it and so must go
    // first.
    bool cancelled = false;
    AbortDialog abort(parent, texts, cancelled);
    const std::string port = PrintsToFile() ? ToAnsi(printer.outputFileName()) : std::string("CUPS");
    abort.Show(printout.Title(), PrintsToFile() ? std::string("PDF") : DeviceName(), port);

    // The queue may have gone since the printer was set up, so it is looked up again by name.
    const bool deviceThere = PrintsToFile() || !QPrinterInfo::printerInfo(printer.printerName()).isNull();
    QPainter painter;
    // begin opens the job, so the output file and the document name must be set by now.
    if (!deviceThere || !painter.begin(&printer)) {
        error_ = PrintError::NoDevice;
    } else {
        DeviceContext dc(std::make_unique<PrinterSurface>(painter, printer, cancelled));
        for (int page = 1; printout.HasPage(page) && !cancelled; ++page) {
            // begin has already opened the first sheet, so only later pages ask for one. PrintPage
            // may begin further sheets itself, so page numbers need not match sheets.
            if (page > 1 && !dc.NewPage()) {
                break;
            }
            printout.PrintPage(dc, page);
            QCoreApplication::processEvents();
        }
        if (cancelled) {
            // Must come before end, which would otherwise finish the job as a normal one.
            printer.abort();
        }
        painter.end();
        if (cancelled) {
            // Tested before the printer's state, so a cancelled job is reported as cancelled
            // whatever state the printer is in.
            error_ = PrintError::Cancelled;
        } else if (printer.printerState() == QPrinter::Error) {
            error_ = PrintError::Failed;
        }
    }
    // Serves as the message box's title, so that the report carries the same caption as the abort
    // dialog.
    const std::string caption = abort.Caption();
    abort.EndDialog(IDCANCEL);
    if (error_ == PrintError::None) {
        return true;
    }
    // None has returned above, so the last branch stands for NoDevice.
    const unsigned cause = error_ == PrintError::Cancelled ? kCauseCancelled
                           : error_ == PrintError::Failed  ? kCauseFailed
                                                           : kCauseNoDevice;
    ShowMessageBox(owner,
                   FillStrings(texts.LoadString(kNotPrinted), printout.Title(), texts.LoadString(cause)),
                   caption, MB_OK | MB_ICONSTOP);
    return false;
}

PdfPrinterSeam::PdfPrinterSeam(std::string path, std::string paper, int resolution, int border)
    : path_(std::move(path)), paper_(std::move(paper)), resolution_(resolution), border_(border) {}

} // namespace platform
