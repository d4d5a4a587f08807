/*
 * Exchanges plain text with Qt's clipboard, converting between the program's Windows-1252 bytes
 * and Unicode by way of UTF-8.
 */
#include "platform/Clipboard.h"

#include "platform/Charset.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace platform {

bool SetClipboardText(std::string_view ansi) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->setText(QString::fromStdString(Cp1252ToUtf8(ansi)));
    return true;
}

std::string ClipboardTextForTests() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // A missing clipboard and one without text both read as an empty string.
    return clipboard == nullptr ? std::string() : Utf8ToCp1252(clipboard->text().toStdString());
}

} // namespace platform
