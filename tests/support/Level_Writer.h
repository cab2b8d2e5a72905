// Moved beside the other record writers; kept so existing includes still build.
#pragma once

#include "tools/common/Level_Writer.h"
