// A ui header that includes the layer below: nothing to report.
#include "platform/widgets/label.h"
