#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Module;
class Window;
} // namespace platform

class ClsDecoratedFrame;
class ClsMainWindow;

// 407 German conventions, 409 English; 0 until the language tag has been read.
extern std::int16_t LanguageCode;
// The language library as the resource module of every dialog; null when it could not be loaded.
extern platform::Module* LangModule;
// The program's directory (without a trailing separator) and the help file in it.
extern std::string ProgramDir;
extern std::string HelpFile;

extern ClsDecoratedFrame* TheFrame;
// The calendar window, the frame's client.
extern ClsMainWindow* TheView;
