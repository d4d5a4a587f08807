/*
 * Exercises file dialogs in two ways: by working the real Qt dialogs, and by letting a
 * FileDialogScript give the answers. In the first way a test queues its actions on a zero timer
 * and then calls the blocking Run function, whose event loop runs them. The order matters: once
 * the Run function has been entered, the test gets control back when the dialog closes. Setups
 * come from one helper, so the cases differ in directory, type index and what is typed.
 */
#include "platform/FileDialogs.h"

#include "tests/support/TestGuards.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace platform;

namespace {

// The order counts, because a type index starts at 1: index 2 is "Adressen". The third name is
// split into two literals because the c of "cher" is a hex digit and would otherwise be read as
// part of the \xFC escape.
const std::vector<FileType> kOwnTypes = {
    {"Termine (*.kvt)", "*.kvt"},
    {"Adressen (*.kva)", "*.kva"},
    {"B\xFC"
     "cher",
     "*.kvt;*.kva"}, // Windows-1252 "Bücher", its patterns not in its name
};

// The final "kvt" is the extension the tests expect on a name typed without one, so "neu" comes
// back as "neu.kvt".
FileDialogSetup SetupIn(const std::string& directory, int typeIndex = 2) {
    return FileDialogSetup{kOwnTypes, typeIndex, directory, "kvt"};
}

// Gives null both when nothing modal is up and when the modal widget is of another type, so
// callers can tell a message box from the file dialog beneath it.
template <typename Widget> Widget* ModalOfType() {
    return qobject_cast<Widget*>(QApplication::activeModalWidget());
}

// Works the real dialog once it is up, as a user would.
void WhenDialogOpens(std::function<void(QFileDialog&)> user) {
    // The function is copied into the timer, since the parameter is gone by the time the event
    // loop runs it. Whatever the function itself holds by reference must live until the Run call
    // returns.
    QTimer::singleShot(0, [user] {
        QFileDialog* dialog = ModalOfType<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
        // A dialog left open, for instance after a refusal, is cancelled here; otherwise the Run
        // call would never return and the test would hang.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

// Accepts the typed name and returns the text of the refusal it brings, empty when there was none.
QString AcceptExpectingRefusal(QFileDialog& dialog) {
    // Shared, because without a refusal accept() can return before the timer has fired, and the
    // timer then still writes to or drops its own reference after this function has ended.
    auto refusal = std::make_shared<QString>();
    // Queued before accept(), because the message box blocks inside that call and must be closed
    // from its own event loop.
    QTimer::singleShot(0, [refusal] {
        if (QMessageBox* box = ModalOfType<QMessageBox>()) {
            *refusal = box->text();
            box->accept();
        }
    });
    // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual, so
    // the file dialog's own checks still run.
    static_cast<QDialog&>(dialog).accept();
    return *refusal;
}

class FileDialogsTest : public testing::Test {
protected:
    FileDialogsTest() : directory_(dir_.Path() + "/\xC3\x84nderungen") { // UTF-8 "Änderungen"
        std::filesystem::create_directory(directory_);
        testsupport::WriteWholeFile(directory_ + "/alt.kvt", "kvt ");
    }

    // Must stay declared before directory_, whose initialiser uses its path.
    testsupport::TempDir dir_;
    std::string directory_;
};

TEST_F(FileDialogsTest, OpenDialogShowsTheRequestAndAddsTheExtensionOnlyWhenNoneIsTyped) {
    WhenDialogOpens([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Öffnen"));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.directory().absolutePath(), QString::fromUtf8(directory_.c_str()));
        // The third type has no patterns in its name, so they are appended, with the semicolon
        // turned into a space.
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList({QStringLiteral("Termine (*.kvt)"), QStringLiteral("Adressen (*.kva)"),
                               QStringLiteral("Bücher (*.kvt *.kva)")}));
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Adressen (*.kva)"));
        // Moves from the requested type 2 to type 1, so the index 1 in the answer shows that the
        // final choice is reported and not the request.
        dialog.selectNameFilter(dialog.nameFilters()[0]);
        dialog.selectFile(QStringLiteral("alt"));
        static_cast<QDialog&>(dialog).accept();
    });
    const auto answer = RunOpenFileDialog(SetupIn(directory_));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, directory_ + "/alt.kvt");
    EXPECT_EQ(answer->typeIndex, 1);
}

TEST_F(FileDialogsTest, OpenDialogKeepsAMissingFileOrDirectoryOpenWithAMessage) {
    WhenDialogOpens([](QFileDialog& dialog) {
        // Both names are tried in the same dialog, which has to survive the first refusal. The
        // second one fails at its directory, not at the file.
        for (const QString& name : {QStringLiteral("fehlt.kvt"), QStringLiteral("fehlt/alt.kvt")}) {
            dialog.selectFile(name);
            EXPECT_TRUE(AcceptExpectingRefusal(dialog).contains(QStringLiteral("nicht vorhanden")))
                << name.toStdString();
            EXPECT_TRUE(dialog.isVisible());
        }
    });
    EXPECT_FALSE(RunOpenFileDialog(SetupIn(directory_)));
}

TEST_F(FileDialogsTest, SaveDialogTakesNewAndExistingNamesWithoutAskingButNeedsTheDirectory) {
    struct Case {
        QString typed;
        std::string path; // empty: refused
        QString refusal;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("neu"), directory_ + "/neu.kvt", {}},
        {QStringLiteral("export.dbf"), directory_ + "/export.dbf", {}},
        {QStringLiteral("alt.kvt"), directory_ + "/alt.kvt", {}}, // exists: the caller asks
        {QStringLiteral("fehlt/neu.kvt"), {}, QStringLiteral("Pfad ist nicht vorhanden")},
    };
    for (const Case& c : cases) {
        WhenDialogOpens([&c](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Speichern unter"));
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            dialog.selectFile(c.typed);
            const QString refusal = AcceptExpectingRefusal(dialog);
            // Emptiness is compared separately because every string contains the empty string: the
            // next check alone would let an unexpected refusal pass.
            EXPECT_EQ(refusal.isEmpty(), c.refusal.isEmpty()) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(c.refusal));
        });
        const auto answer = RunSaveFileDialog(SetupIn(directory_, 1));
        // A refused name leaves the dialog to be cancelled, so the missing answer becomes an empty
        // string and matches the empty path of the case.
        EXPECT_EQ(answer ? answer->path : std::string(), c.path) << c.typed.toStdString();
        if (answer) {
            EXPECT_EQ(answer->typeIndex, 1);
        }
    }
}

TEST_F(FileDialogsTest, CancelGivesNothing) {
    WhenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(RunSaveFileDialog(SetupIn(directory_)));
}

TEST(FileDialogScript, AnswersInOrderAndReportsWhatItDidNotExpect) {
    std::vector<std::string> failures;
    {
        // While the script lives it answers the Run calls itself, so "/daten" need not exist. The
        // inner block ends it before the check that none is installed.
        FileDialogScript script;
        script.Expect(FileDialogKind::Open, FileDialogAnswer{"/daten/a.kvt", 2});
        script.Expect(FileDialogKind::Save, std::nullopt);
        script.Expect(FileDialogKind::Open, FileDialogAnswer{"/daten/b.kvt", 1});

        const auto first = RunOpenFileDialog(SetupIn("/daten", 1));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->path, "/daten/a.kvt");
        // The setup asked for type 1; the scripted 2 comes back unchanged.
        EXPECT_EQ(first->typeIndex, 2);
        EXPECT_FALSE(RunSaveFileDialog(SetupIn("/daten")));
        // The next is an Open: a Save-as here fails and is cancelled, and the Open stays expected.
        EXPECT_FALSE(RunSaveFileDialog(SetupIn("/daten")));

        // The unexpected Save-as is counted too: one Open and two Save-as dialogs.
        ASSERT_EQ(script.Shown().size(), 3u);
        EXPECT_EQ(script.Shown()[0].kind, FileDialogKind::Open);
        EXPECT_EQ(script.Shown()[0].setup.initialDirectory, "/daten");
        EXPECT_EQ(script.Shown()[0].setup.types.size(), 3u);
        EXPECT_EQ(script.Shown()[1].setup.typeIndex, 2);
        // Copied out while the script exists; the Open that never ran is already among the
        // failures at this point.
        failures = script.Failures();
    }
    EXPECT_EQ(failures, (std::vector<std::string>{"a Save-as dialog ran unexpectedly",
                                                  "an Open dialog was expected but never ran"}));
    EXPECT_EQ(FileDialogScript::Installed(), nullptr);
}

} // namespace
