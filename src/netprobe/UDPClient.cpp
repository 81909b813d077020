#include "netprobe/UDPClient.h"
