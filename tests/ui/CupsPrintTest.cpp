#include "calendar/CommandIds.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ModalDriver.h"
#include "platform/Printer.h"
#include "tests/support/PdfPages.h"
#include "tests/ui/CalendarFixture.h"
#include "tests/ui/CalendarSample.h"
#include "tests/ui/LabelSheet.h"
#include "ui/ClsAdressenDlg.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/ClsDruckenDlg.h"
#include "ui/DateienFiles.h"
#include "ui/FirstStartLabel.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStartLimit = 20s;
constexpr auto kJobLimit = 90s;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A print server of its own: its configuration, spool and socket in a temporary directory, and one
// queue, the cups-pdf virtual printer, as its default, writing into out/. Nothing of the system's print
// server is touched, so runs side by side cannot meet; only cups-pdf's settings of the queue must lie in
// the system's directory, under the queue's own name.
class PrivateCups {
public:
    PrivateCups() : queue_("kalvento" + std::to_string(getpid())) {
        const fs::path root = directory_.Path();
        for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log", "out", "pdfspool"}) {
            fs::create_directories(root / sub);
        }
        // The filters run as the print system's user, who must reach the spool and the output.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            fs::permissions(entry.path(), fs::perms::all);
        }
        fs::permissions(root, fs::perms::all);
        socket_ = (root / "cups.sock").string();
        WriteText((root / "cups-files.conf").string(),
                  "ServerRoot " + (root / "etc").string() + "\nRequestRoot " + (root / "spool").string() +
                      "\nTempDir " + (root / "tmp").string() + "\nCacheDir " + (root / "cache").string() +
                      "\nStateDir " + (root / "state").string() + "\nErrorLog " +
                      (root / "log/error_log").string() + "\nAccessLog " +
                      (root / "log/access_log").string() + "\nPageLog " + (root / "log/page_log").string() +
                      "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n" +
                      "SystemGroup root\nSandboxing Relaxed\nPrintcap " + (root / "printcap").string() +
                      "\n");
        WriteText((root / "cupsd.conf").string(),
                  "Listen " + socket_ +
                      "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                      "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                      "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
        // cups-pdf reads the settings of a queue whose device is cups-pdf:/NAME from the file
        // /etc/cups/cups-pdf-NAME.conf, always in that directory; the file is the test's own and goes again.
        const std::string out = (root / "out").string();
        cupsPdfConfig_ = "/etc/cups/cups-pdf-" + queue_ + ".conf";
        WriteText(cupsPdfConfig_, "Out " + out + "\nAnonDirName " + out + "\nSpool " +
                                      (root / "pdfspool").string() + "\nLog " + (root / "log").string() +
                                      "\nLabel 0\nGrp root\n");
        pid_ = fork();
        if (pid_ == 0) {
            execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (root / "cupsd.conf").c_str(), "-s",
                  (root / "cups-files.conf").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PrivateCups() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove(cupsPdfConfig_, ignored);
        unsetenv("CUPS_SERVER");
    }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Waits for the server, adds the queue and makes it the default; false with the reason in error.
    bool Start(std::string& error) {
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (!fs::exists(socket_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
        }
        if (!fs::exists(socket_)) {
            error = "cupsd did not start: " + Log();
            return false;
        }
        const std::string host = " -h '" + socket_ + "'";
        testsupport::CommandOutput("lpadmin" + host + " -p " + queue_ + " -E -v cups-pdf:/" + queue_ +
                                   " -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>&1");
        testsupport::CommandOutput("lpadmin" + host + " -d " + queue_ + " 2>&1");
        const std::string state = testsupport::CommandOutput("lpstat" + host + " -d 2>&1");
        if (state.find(queue_) == std::string::npos) {
            error = "queue not made: " + state + Log();
            return false;
        }
        setenv("CUPS_SERVER", socket_.c_str(), 1);
        return true;
    }

    // The first PDF file cups-pdf writes, once it is complete; empty when none comes in time.
    std::string WaitForPdf() const {
        const auto deadline = std::chrono::steady_clock::now() + kJobLimit;
        const fs::path out = fs::path(directory_.Path()) / "out";
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::recursive_directory_iterator(out)) {
                if (entry.path().extension() == ".pdf" &&
                    testsupport::CommandOutput("pdfinfo '" + entry.path().string() + "' 2>/dev/null")
                            .find("Pages:") != std::string::npos) {
                    return entry.path().string();
                }
            }
            std::this_thread::sleep_for(250ms);
        }
        return {};
    }

    std::string Log() const { return testsupport::ReadWholeFile(directory_.File("log/error_log")); }
    const std::string& Queue() const { return queue_; }
    void RemoveQueue() const {
        testsupport::CommandOutput("lpadmin -h '" + socket_ + "' -x " + queue_ + " 2>&1");
    }

private:
    testsupport::TempDir directory_;
    std::string queue_;
    std::string socket_;
    std::string cupsPdfConfig_;
    pid_t pid_ = -1;
};

class CupsPrintTest : public uitests::CalendarTest {
protected:
    bool PrintServerTestable() {
        if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/lib/cups/backend/cups-pdf")) {
            reason_ = "cups-daemon and printer-driver-cups-pdf are not installed";
        } else if (geteuid() != 0) {
            reason_ = "the cups-pdf backend runs only for a server started by root";
        }
        return reason_.empty();
    }
    std::string reason_;
};

// The print command of the frame, through the print dialog and the program's printer, on a real print
// server whose default queue is a virtual PDF printer.
TEST_F(CupsPrintTest, AMonthPagePrintsOnTheSystemsDefaultPrinter) {
    if (!PrintServerTestable()) {
        GTEST_SKIP() << reason_;
    }
    PrivateCups cups;
    std::string error;
    ASSERT_TRUE(cups.Start(error)) << error;

    uitests::FillSampleAppointments(uitests::Day(2026, 12, 21));
    DateienFiles files;
    ClsMainWindow view;
    TheView = &view;
    ClsDecoratedFrame frame("Kalvento", &view, files);
    frame.Create();
    platform::DeliverPostedMessages();
    // The program's printer is the server's default queue, not a file.
    view.Printer = std::make_unique<platform::Printer>();
    ASSERT_FALSE(view.Printer->PrintsToFile()) << "no default queue seen";
    platform::ModalDriver driver;
    driver.Expect(IDD_PRINT, [](platform::Dialog& d) {
        d.ClickItem(idc::Print::kMonth);
        d.TypeItemText(idc::Print::kMonthDate, "12.2026");
        d.ClickItem(platform::IDOK);
    });
    testsupport::StrictMessageBoxScript boxes;
    platform::SendMessage(frame.Handle(), platform::WM_COMMAND, CM_PRINT, 0);
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_EQ(view.Printer->DeviceName(), cups.Queue());

    const std::string pdf = cups.WaitForPdf();
    ASSERT_FALSE(pdf.empty()) << cups.Log();
    const platform::PaperLayout paper = view.Printer->Paper();

    // cups-pdf makes its file from PostScript, in which the embedded fonts lose their character codes;
    // the job's title says whose page it is, and every word must stand where the program put it on paper.
    const std::string info = testsupport::CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    EXPECT_NE(info.find("Monatansicht vom 12.2026"), std::string::npos) << info;
    testsupport::TempDir direct;
    {
        platform::PdfPrinterSeam seam(direct.File("month.pdf"), paper.width == 2100 ? "A4" : "Letter");
        view.Printer.reset();
        driver.Expect(IDD_PRINT, [](platform::Dialog& d) {
            d.ClickItem(idc::Print::kMonth);
            d.TypeItemText(idc::Print::kMonthDate, "12.2026");
            d.ClickItem(platform::IDOK);
        });
        platform::SendMessage(frame.Handle(), platform::WM_COMMAND, CM_PRINT, 0);
    }
    const testsupport::PdfDocument printed(pdf);
    printed.SavePngs(testsupport::PrintedPagePath("cups-pdf-month"));
    const testsupport::PdfDocument expected(direct.File("month.pdf"));
    ASSERT_EQ(printed.Pages().size(), 1u);
    EXPECT_NEAR(printed.Pages()[0].width, expected.Pages()[0].width, 1.0);
    // Every word came through and stands on the sheet; the print server's filters place the page
    // themselves, so positions are not compared.
    ASSERT_EQ(printed.Words().size(), expected.Words().size());
    for (const testsupport::PdfWord& word : printed.Words()) {
        EXPECT_GE(word.xMin, 0.0);
        EXPECT_LE(word.xMax, printed.Pages()[0].width);
        EXPECT_LE(word.yMax, printed.Pages()[0].height);
    }
    EXPECT_NE(expected.TextOfPage(1).find("Dezember 2026"), std::string::npos);

    // A queue that goes away between two jobs: the job is reported, the appointments stay as they were.
    view.Printer = std::make_unique<platform::Printer>();
    cups.RemoveQueue();
    const int appointments = TerminListe.Count();
    driver.Expect(IDD_PRINT, [](platform::Dialog& d) {
        d.ClickItem(idc::Print::kMonth);
        d.ClickItem(platform::IDOK);
    });
    boxes.Expect("'Monatansicht vom 12.2026' nicht gedruckt.\nUrsache: Fehler beim Drucken.", "Drucken");
    platform::SendMessage(frame.Handle(), platform::WM_COMMAND, CM_PRINT, 0);
    EXPECT_EQ(view.Printer->LastError(), platform::PrintError::NoDevice);
    EXPECT_EQ(TerminListe.Count(), appointments);
    EXPECT_TRUE(driver.Failures().empty());
    TheView = nullptr;
}

// A sheet of address labels from the address book's Print button, on the same kind of print server.
TEST_F(CupsPrintTest, ALabelSheetPrintsOnTheSystemsDefaultPrinter) {
    if (!PrintServerTestable()) {
        GTEST_SKIP() << reason_;
    }
    PrivateCups cups;
    std::string error;
    ASSERT_TRUE(cups.Start(error)) << error;

    WriteFirstStartLabelFormat();
    ClsAdrListe store;
    uitests::FillLabelAddresses(store, 22);
    platform::ModalDriver driver;
    driver.Expect(IDD_ADDRESSES, [](platform::Dialog& d) {
        d.ClickItem(idc::Addresses::kPrint);
        d.ClickItem(ClsListEditDlg::kClose);
    });
    driver.Expect(Optionen.LargeDialogs ? IDD_LABELS_LARGE : IDD_LABELS,
                  [](platform::Dialog& d) { d.ClickItem(idc::Labels::kPrint); });
    testsupport::StrictMessageBoxScript boxes;
    boxes.Expect(LoadLangText(IDS_PRINT_STARTS), LoadLangText(IDS_PRINT_CAPTION), platform::IDOK);
    ClsAdressenDlg book(nullptr, IDD_ADDRESSES, store, ClsAdressenDlg::kNoLink);
    book.Execute();
    EXPECT_TRUE(driver.Failures().empty());

    const std::string pdf = cups.WaitForPdf();
    ASSERT_FALSE(pdf.empty()) << cups.Log();
    const std::string info = testsupport::CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    EXPECT_NE(info.find("Etiketten"), std::string::npos) << info;
    const testsupport::PdfDocument printed(pdf);
    printed.SavePngs(testsupport::PrintedPagePath("cups-pdf-labels"));
    ASSERT_EQ(printed.Pages().size(), 1u) << "the page fields ask for the first sheet only";
    // The filters place the page and split words their own way: 21 labels show as 7 rows of three lines,
    // each line standing in all three columns, and everything on the sheet.
    const double width = printed.Pages()[0].width;
    std::map<long, std::set<int>> columnsOfLine;
    for (const testsupport::PdfWord& word : printed.Words()) {
        EXPECT_GE(word.xMin, 0.0);
        EXPECT_LE(word.xMax, width);
        EXPECT_LE(word.yMax, printed.Pages()[0].height);
        columnsOfLine[std::lround(word.yMin)].insert(static_cast<int>(word.xMin * 3 / width));
    }
    EXPECT_EQ(columnsOfLine.size(), 21u);
    for (const auto& [y, columns] : columnsOfLine) {
        EXPECT_EQ(columns, (std::set<int>{0, 1, 2})) << y;
    }
}

} // namespace
