// A platform header that includes only its own layer and a library: nothing to report.
#include <string>

#include "platform/engine/log.h"
