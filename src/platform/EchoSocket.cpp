#include "platform/EchoSocket.h"
