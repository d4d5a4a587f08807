#include "ui/Dialog.h"

#include "ui/Frame.h"
