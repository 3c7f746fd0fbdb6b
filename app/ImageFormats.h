// The formats and their helpers live with the encoders (export/ImageFormats.h).
#pragma once

#include "export/ImageFormats.h"
