#include "netprobe/ICMP.h"
