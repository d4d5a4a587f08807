/*
 * Loads numbered texts into two buffers used in turn, and reports errors with them.
 */
#include "calendar/LangText.h"

#include "calendar/DataFileHost.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"

platform::Module* LangInstance = nullptr;

namespace {

char textBuffers[2][LANG_TEXT_SIZE];
// The first text goes into the second buffer.
int nextBuffer = 1;

} // namespace

char* LoadLangText(unsigned number) {
    char* buffer = textBuffers[nextBuffer];
    nextBuffer ^= 1;
    // Emptied first, so that without a language library the caller does not get the buffer's
    // previous text.
    buffer[0] = '\0';
    if (LangInstance != nullptr) {
        LangInstance->LoadString(number, buffer, LANG_TEXT_SIZE);
    }
    return buffer;
}

void ShowErrorText(unsigned number) {
    ReportText(number, IDS_ERROR_CAPTION);
}
