/*
 * Forwards the repaint to TheView and does nothing while it is null.
 */
#include "ui/MainViewRepaint.h"

#include "ui/ClsMainWindow.h"
#include "ui/StartupGlobals.h"

void RepaintMainView(bool commit) {
    if (TheView != nullptr) {
        TheView->RepaintView(commit);
    }
}
