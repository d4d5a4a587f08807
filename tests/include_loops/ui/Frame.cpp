#include "ui/Frame.h"

#include "ui/Dialog.h"
