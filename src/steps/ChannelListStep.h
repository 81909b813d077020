#pragma once

#include "steps/RouterPort.h"
#include "steps/StepOutcome.h"
#include "steps/WaitPort.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Internet Setting's wireless step, the first time it is shown: the channels its list offers. The
// router's system information page names the channels it supports; where it names none, or does not
// answer, channels 1 to 13. Without an answer the step fails with SettingsNotTaken (the page keeps
// Next disabled until the step is entered again), and the list is filled all the same. Channel 6 is
// chosen where it is offered. Cancelled when the window was closed during the read: the list stays
// empty.
class ChannelListStep {
public:
    ChannelListStep(WaitPort& wait, RouterPort& router);

    StepOutcome Run();
    // The entries, in the order shown.
    const std::vector<std::string>& Channels() const { return channels_; }
    // The entry chosen at first; none where channel 6 is not offered.
    std::optional<std::size_t> Chosen() const;

private:
    WaitPort& wait_;
    RouterPort& router_;
    std::vector<std::string> channels_;
};
