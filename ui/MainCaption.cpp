/*
 * Shows the localised unnamed text for either path that is empty, so two new files still give a
 * caption with both sides of the slash.
 */
#include "ui/MainCaption.h"

#include "calendar/LangText.h"
#include "language/ResourceIds.h"

namespace {

std::string NameOrUnnamed(std::string_view path) {
    return path.empty() ? std::string(LoadLangText(IDS_UNNAMED)) : std::string(path);
}

} // namespace

std::string MainCaption(std::string_view appointmentPath, std::string_view addressPath) {
    return "Kalvento - [" + NameOrUnnamed(appointmentPath) + "/" + NameOrUnnamed(addressPath) + "]";
}
