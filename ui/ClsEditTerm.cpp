/*
 * Turns Enter and Escape into a message posted to the parent, if any.
 */
#include "ui/ClsEditTerm.h"

bool ClsEditTerm::EvChar(unsigned character) {
    if (character != 13 && character != 27) {
        return false;
    }
    if (Parent() != nullptr) {
        platform::PostMessage(Parent()->Handle(), UM_EDIT_DONE, character, 0);
    }
    return true;
}
