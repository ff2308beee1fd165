#pragma once
// Allowed: the interface layer uses input, and any quoted header outside src/.
#include "platform/input/reads_ui.h"
#include "stb_image.h"
