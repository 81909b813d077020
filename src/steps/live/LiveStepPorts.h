#pragma once

#include "steps/live/LiveHost.h"
#include "steps/live/LivePcNetwork.h"
#include "steps/live/LiveRouter.h"
#include "steps/live/LiveWait.h"

// The ports of a real run, as the window hands them to its steps. They hold nothing: any number may
// exist.
struct LiveStepPorts {
    LiveWait Wait;
    LivePcNetwork Network;
    LiveRouter Router;
    LiveHost Host;
};
