/*
 * Fills the channel list from the router's answer or from the fixed fallback, and finds the entry
 * to select first.
 */
#include "steps/ChannelListStep.h"

#include <algorithm>

namespace {

constexpr int FallbackChannelCount = 13;
constexpr std::string_view PreferredChannel = "6";

} // namespace

ChannelListStep::ChannelListStep(WaitPort& wait, RouterPort& router) : wait_(wait), router_(router) {}

StepOutcome ChannelListStep::Run() {
    channels_.clear();
    std::vector<std::string> offered;
    const ChannelRead read = router_.ReadSupportedChannels(offered);
    // Checked before the result is used, so that a read cut short by the closing window is not
    // reported as a failure.
    if (wait_.RunCancelled()) {
        return StepOutcome::Cancelled();
    }
    if (read == ChannelRead::Offered) {
        channels_ = std::move(offered);
    } else {
        for (int channel = 1; channel <= FallbackChannelCount; ++channel) {
            channels_.push_back(std::to_string(channel));
        }
    }
    return read == ChannelRead::Silent ? StepOutcome::Failed(ErrorId::SettingsNotTaken)
                                       : StepOutcome::Passed();
}

// Compares whole texts and gives an index into the list: 5 in the fallback list, none while the
// list is empty.
std::optional<std::size_t> ChannelListStep::Chosen() const {
    const auto found = std::find(channels_.begin(), channels_.end(), PreferredChannel);
    if (found == channels_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - channels_.begin());
}
