#pragma once

#include "ui/A.h"
