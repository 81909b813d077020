#include "platform/LinkState.h"
