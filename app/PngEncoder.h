// The PNG encoder lives with the other encoders (export/PngEncoder.h).
#pragma once

#include "export/PngEncoder.h"
