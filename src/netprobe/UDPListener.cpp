#include "netprobe/UDPListener.h"
