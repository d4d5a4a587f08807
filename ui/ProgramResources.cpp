/*
 * Builds the built-in menu, a single popup holding the exit command, and a one-entry accelerator
 * table, both from constants.
 */
#include "ui/ProgramResources.h"

#include "calendar/CommandIds.h"

platform::MenuTemplate DummyMenu() {
    using platform::MenuEntry;
    MenuEntry file{MenuEntry::Kind::Popup, 0, "&Datei", {{MenuEntry::Kind::Item, CM_EXIT, "&Beenden", {}}}};
    return platform::MenuTemplate{{file}};
}

std::vector<platform::Accelerator> AccelCommands() {
    return {{platform::VK_F1, CM_HELP_CONTENTS}};
}
