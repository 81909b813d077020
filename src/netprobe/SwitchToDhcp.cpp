#include "netprobe/SwitchToDhcp.h"

void SwitchAdapterToDhcp() {}
