// Moved beside the other record writers; kept so existing includes still build.
#pragma once

#include "tools/common/Figure_Writers.h"
