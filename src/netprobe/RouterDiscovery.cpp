#include "netprobe/RouterDiscovery.h"
