#pragma once

// The program's name, as the caption of its own messages and of its main window.
inline constexpr char kProductCaption[] = "Kalvento";
