/*
 * Checks the dialog templates of the built language library, first as decoded data and then as
 * live dialogs. A table fixes the caption, font and size of each template, and two pairs of
 * templates are compared control by control. The last test creates each dialog, checks the ids and
 * places of its controls and saves a picture of it. All tests share one module that is loaded on
 * first use.
 */
#include "tests/language/LanguagePaths.h"

#include "platform/Charset.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace platform;

namespace {

// The module is loaded once, by whichever test runs first, and lives until the program ends.
const Module& Library() {
    static const auto module = Module::Load(languagetests::BuiltLibrary("KALVLANG.DLL"));
    return *module;
}

// Pictures go to <build>/dialogs, beside the program's bin directory.
std::filesystem::path PictureDirectory() {
    // The environment variable takes precedence. Without it the build folder is found by going up
    // from the path that the library helper returns.
    const char* binary = std::getenv("KALV_BINARY_DIR");
    const std::filesystem::path build =
        binary != nullptr
            ? std::filesystem::path(binary)
            : std::filesystem::path(languagetests::BuiltLibrary("")).parent_path().parent_path();
    return build / "dialogs";
}

// The dialog's client area, under a plain title bar with its caption when it has one.
QImage Picture(Dialog& dialog) {
    // The widget is drawn straight into a pixmap and need not be visible, but the dialog must have
    // been created before.
    const QPixmap client = dialog.Widget()->grab();
    const QFont font = dialog.Widget()->font();
    const bool titled = (dialog.Template()->style & DialogStyle::Caption) != 0;
    // Without a caption the bar has no height and the client area starts at the top of the image.
    const int bar = titled ? QFontMetrics(font).height() + 8 : 0;
    // Leaves a border of one pixel at the left, right and bottom. A client area of 200 by 100 with
    // a font height of 16 gives a bar of 24 and an image of 202 by 125.
    QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_RGB32);
    image.fill(QColor(80, 80, 80));
    QPainter painter(&image);
    painter.fillRect(1, 0, client.width(), bar, QColor(0, 0, 128));
    painter.setPen(Qt::white);
    painter.setFont(font);
    // The caption is held in Windows-1252, while QString expects UTF-8 here, so it is converted
    // first; otherwise umlauts would come out wrong.
    painter.drawText(QRect(6, 0, client.width() - 8, bar), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(Cp1252ToUtf8(dialog.Caption())));
    painter.drawPixmap(1, bar, client);
    return image;
}

TEST(LanguageTemplates, HoldEveryDialogWithItsCaptionFontAndSize) {
    struct Expected {
        unsigned id;
        const char* caption;
        int points; // 0: the system font
        const char* face;
        int width, height;
    };
    // Keep the rows in ascending order of id: the list built from them is compared, order
    // included, with the ids that the library reports.
    const Expected table[] = {
        {1838, "Gehe zu", 0, "", 101, 40},
        {2273, "Vorwarnzeit", 0, "", 142, 82},
        {2334, "Suchen", 0, "", 195, 138},
        {2358, "Passwort", 0, "", 155, 39},
        {2359, "Neues Passwort", 0, "", 228, 71},
        {2557, "Vorgaben Termine", 8, "MS Sans Serif", 184, 155},
        {2838, "Termine bearbeiten", 0, "", 289, 222},
        {3225, "Feiertage", 8, "MS Sans Serif", 166, 255},
        {3246, "Etiketten drucken", 10, "System", 238, 263},
        {3247, "Etiketten drucken", 8, "MS Sans Serif", 238, 263},
        {3253, "Adresse suchen", 8, "MS Sans Serif", 199, 75},
        {3624, "Anmerkungen", 0, "", 142, 80},
        {3634, "L\xF6schen", 0, "", 222, 161},
        {3645, "Vorwarnung", 0, "", 285, 109},
        {3912, "Farben", 0, "", 242, 158},
        {4222, "Termine Drucken", 0, "", 228, 195},
        {4234, "Alte Termine entfernen", 0, "", 109, 76},
        {4252, "Tagesansicht", 0, "", 196, 81},
        {4269, "Info    ", 0, "", 243, 202},
        {4563, "Adressen bearbeiten", 10, "System", 320, 235},
        {4564, "Adressen bearbeiten", 8, "MS Sans Serif", 320, 235},
        {4923, "Vorgaben", 0, "", 267, 69},
        {5328, "Alarm festlegen", 0, "", 240, 96},
        {5473, "Schrifth\xF6he einstellen", 0, "", 100, 66},
        {6254, "", 8, "MS Sans Serif", 66, 15},
        {8335, "Druckformat speichern als", 10, "MS Sans Serif", 161, 68},
        {8362, "Aktive Kategorien", 8, "MS Sans Serif", 209, 171},
        {8636, "Termin verschieben", 0, "", 131, 52},
        {32599, "Drucken", 0, "", 130, 60},
    };
    std::vector<unsigned> ids;
    for (const auto& row : table) {
        ids.push_back(row.id);
        const auto decoded = LoadDialogTemplate(Library(), row.id);
        // Stops the test before the dereference below when a template does not decode, and prints
        // the decoder's own message.
        ASSERT_TRUE(decoded.dialog) << decoded.error;
        // Refers into the decoded result, which lives until the end of this pass of the loop.
        const DialogTemplate& dialog = *decoded.dialog;
        EXPECT_EQ(dialog.caption, row.caption) << row.id;
        EXPECT_EQ(dialog.points, row.points) << row.id;
        EXPECT_EQ(dialog.face, row.face) << row.id;
        EXPECT_EQ(std::pair(dialog.width, dialog.height), std::pair(row.width, row.height)) << row.id;
    }
    // Catches what the loop cannot see: a template in the library that has no row in the table.
    EXPECT_EQ(Library().ResourceIds(ResourceType::Dialog), ids);
}

TEST(LanguageTemplates, TwinsDifferOnlyInTheirFont) {
    // In both pairs the first id uses System at 10 points and the second MS Sans Serif at 8. The u
    // suffix gives the pair the unsigned type of the ids.
    for (const auto& [large, small] : {std::pair{3246u, 3247u}, std::pair{4563u, 4564u}}) {
        const auto a = LoadDialogTemplate(Library(), large);
        const auto b = LoadDialogTemplate(Library(), small);
        ASSERT_TRUE(a.dialog && b.dialog) << large;
        EXPECT_EQ(a.dialog->caption, b.dialog->caption) << large;
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(a.dialog->controls.size(), b.dialog->controls.size()) << large;
        for (std::size_t i = 0; i < a.dialog->controls.size(); ++i) {
            const auto& x = a.dialog->controls[i];
            const auto& y = b.dialog->controls[i];
            // Controls are matched by position in the list, so their order must agree too. Their
            // rectangles are not part of this comparison.
            EXPECT_TRUE(x.id == y.id && x.kind == y.kind && x.text == y.text && x.style == y.style &&
                        x.limit == y.limit)
                << large << " control " << i;
        }
    }
}

// Builds every template with its controls and renders it into <build>/dialogs/<id>.png for review.
TEST(LanguageTemplates, BuildsAndRendersEveryTemplate) {
    const auto directory = PictureDirectory();
    std::filesystem::create_directories(directory);
    // The ids come from the library and not from the table above, so a new template is built and
    // drawn here without a change to this test.
    for (const unsigned id : Library().ResourceIds(ResourceType::Dialog)) {
        Dialog dialog(nullptr, Library(), id);
        // Creation has to succeed first, since the client area, the item lookups and the picture
        // all depend on the finished dialog.
        ASSERT_TRUE(dialog.Create()) << dialog.Error();
        const Rect client = dialog.ClientRect();
        std::set<int> ids;
        for (const auto& control : dialog.Template()->controls) {
            // Several controls may carry -1, so it can neither be unique nor identify one control
            // in a lookup.
            if (control.id == -1) {
                continue;
            }
            // The insertion reports false when the id is already in the set, which reveals a
            // duplicate.
            EXPECT_TRUE(ids.insert(control.id).second) << id << ": control " << control.id << " twice";
            EXPECT_TRUE(dialog.HasItem(control.id)) << id << ": control " << control.id;
            const Rect place = dialog.ItemRect(control.id);
            // A control may end exactly at the right or bottom edge of the client area, hence <=
            // and not <.
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                        place.bottom <= client.bottom)
                << id << ": control " << control.id << " outside the dialog";
        }
        const auto file = directory / (std::to_string(id) + ".png");
        EXPECT_TRUE(Picture(dialog).save(QString::fromStdString(file.string()))) << file;
        // Ends this dialog before its object goes out of scope and the next one is created.
        dialog.EndDialog(IDCANCEL);
    }
}

} // namespace
