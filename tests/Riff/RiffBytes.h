// The RIFF byte builders live in tests/support, shared by every test folder; the
// container tests include them by this name as well.
#pragma once

#include "support/RiffBytes.h"
