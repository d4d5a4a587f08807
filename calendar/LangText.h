#pragma once

#include "platform/Module.h"

// The language library, from which every numbered text is loaded; start-up sets it.
extern platform::Module* LangInstance;

constexpr int LANG_TEXT_SIZE = 256;

// Text number of the language library in one of two alternating buffers, so that a message and its
// caption can be held at once; valid until the second-next call. A missing text is empty.
char* LoadLangText(unsigned number);

// A task-modal warning box with text number and the caption "Fehler" (text 1134).
void ShowErrorText(unsigned number);
