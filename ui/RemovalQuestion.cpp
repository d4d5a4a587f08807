/*
 * Puts the given name into the question text loaded from the language texts.
 */
#include "ui/RemovalQuestion.h"

#include "calendar/LangText.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"

std::string RemovalQuestion(std::string_view name) {
    return FormatText(LoadLangText(IDS_REMOVE_QUESTION), {name});
}
