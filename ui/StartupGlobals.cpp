/*
 * Gives the shared globals their storage, starting at zero, null or empty.
 */
#include "ui/StartupGlobals.h"

std::int16_t LanguageCode = 0;
platform::Module* LangModule = nullptr;
std::string ProgramDir;
std::string HelpFile;
ClsDecoratedFrame* TheFrame = nullptr;
ClsMainWindow* TheView = nullptr;
