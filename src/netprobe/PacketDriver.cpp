#include "netprobe/PacketDriver.h"
