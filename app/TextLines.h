// The text's one line lives with the design (document/TextLines.h).
#pragma once

#include "document/TextLines.h"
