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

const Module& Library() {
    static const auto module = Module::Load(languagetests::BuiltLibrary("KALVLANG.DLL"));
    return *module;
}

// Pictures go to <build>/dialogs, beside the program's bin directory.
std::filesystem::path PictureDirectory() {
    const char* binary = std::getenv("KALV_BINARY_DIR");
    const std::filesystem::path build =
        binary != nullptr
            ? std::filesystem::path(binary)
            : std::filesystem::path(languagetests::BuiltLibrary("")).parent_path().parent_path();
    return build / "dialogs";
}

// The dialog's client area, under a plain title bar with its caption when it has one.
QImage Picture(Dialog& dialog) {
    const QPixmap client = dialog.Widget()->grab();
    const QFont font = dialog.Widget()->font();
    const bool titled = (dialog.Template()->style & DialogStyle::Caption) != 0;
    const int bar = titled ? QFontMetrics(font).height() + 8 : 0;
    QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_RGB32);
    image.fill(QColor(80, 80, 80));
    QPainter painter(&image);
    painter.fillRect(1, 0, client.width(), bar, QColor(0, 0, 128));
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(QRect(6, 0, client.width() - 8, bar), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(Cp1252ToUtf8(dialog.Caption())));
    painter.drawPixmap(1, bar, client);
    return image;
}

TEST(LanguageTemplates, HoldsEveryDialogOfTheProgram) {
    const std::vector<unsigned> expected = {1838, 2273, 2334, 2358, 2359, 2557, 2838, 3225, 3246, 3247,
                                            3253, 3624, 3634, 3645, 3912, 4222, 4234, 4252, 4269, 4563,
                                            4564, 4923, 5328, 5473, 6254, 8335, 8362, 8636, 32599};
    EXPECT_EQ(Library().ResourceIds(ResourceType::Dialog), expected);
}

TEST(LanguageTemplates, TwinsDifferOnlyInTheirFont) {
    for (const auto& [large, small] : {std::pair{3246u, 3247u}, std::pair{4563u, 4564u}}) {
        const auto a = LoadDialogTemplate(Library(), large);
        const auto b = LoadDialogTemplate(Library(), small);
        ASSERT_TRUE(a.dialog && b.dialog) << large;
        EXPECT_EQ(a.dialog->caption, b.dialog->caption) << large;
        ASSERT_EQ(a.dialog->controls.size(), b.dialog->controls.size()) << large;
        for (std::size_t i = 0; i < a.dialog->controls.size(); ++i) {
            const auto& x = a.dialog->controls[i];
            const auto& y = b.dialog->controls[i];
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
    for (const unsigned id : Library().ResourceIds(ResourceType::Dialog)) {
        Dialog dialog(nullptr, Library(), id);
        ASSERT_TRUE(dialog.Create()) << dialog.Error();
        const Rect client = dialog.ClientRect();
        std::set<int> ids;
        for (const auto& control : dialog.Template()->controls) {
            if (control.id == -1) {
                continue;
            }
            EXPECT_TRUE(ids.insert(control.id).second) << id << ": control " << control.id << " twice";
            EXPECT_TRUE(dialog.HasItem(control.id)) << id << ": control " << control.id;
            const Rect place = dialog.ItemRect(control.id);
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                        place.bottom <= client.bottom)
                << id << ": control " << control.id << " outside the dialog";
        }
        const auto file = directory / (std::to_string(id) + ".png");
        EXPECT_TRUE(Picture(dialog).save(QString::fromStdString(file.string()))) << file;
        dialog.EndDialog(IDCANCEL);
    }
}

} // namespace
