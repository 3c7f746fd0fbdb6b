// The engine's name for the platform's wide loops (platform/WideLoops.h).
#pragma once

#include "platform/WideLoops.h"

#define ART_WIDE_LOOP WIDE_LOOP
