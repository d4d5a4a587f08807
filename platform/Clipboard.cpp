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

} // namespace platform
