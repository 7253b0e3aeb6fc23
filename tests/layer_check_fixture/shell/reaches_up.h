// A shell header that reaches up into accounts: the layer check must name it.
#include "accounts/account_manager.h"
#include "platform/engine/log.h"
#include "shell/message_box_manager.h"
