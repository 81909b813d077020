// The wireless step's channel list on a fake router: the channels the router names, 1 to 13 where it
// names none or is silent (then with the error that keeps Next disabled), channel 6 chosen where offered.
#include "steps/ChannelListStep.h"

#include "FakePorts.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using stepfakes::FakePorts;

const std::vector<std::string> OneToThirteen{"1", "2", "3",  "4",  "5",  "6", "7",
                                             "8", "9", "10", "11", "12", "13"};

struct ChannelCase {
    const char* Name;
    // The channels on the router's page; none: the router does not answer.
    std::optional<std::vector<std::string>> Offered;
    std::vector<std::string> Shown;
    std::optional<std::size_t> Chosen;
    StepEnd End;
};

void PrintTo(const ChannelCase& c, std::ostream* out) {
    *out << c.Name;
}

const ChannelCase ChannelCases[] = {
    {"TheRoutersChannels", std::vector<std::string>{"1", "6", "11"}, {"1", "6", "11"}, 1, StepEnd::Passed},
    {"WithoutSix", std::vector<std::string>{"36", "40"}, {"36", "40"}, std::nullopt, StepEnd::Passed},
    {"NoneOffered", std::vector<std::string>{}, OneToThirteen, 5, StepEnd::Passed},
    {"Silent", std::nullopt, OneToThirteen, 5, StepEnd::Failed},
};

class ChannelList : public testing::TestWithParam<ChannelCase> {
protected:
    FakePorts ports_;
};

TEST_P(ChannelList, OffersTheRoutersChannelsOrOneToThirteen) {
    const ChannelCase& c = GetParam();
    ports_.Router.Channels = c.Offered;
    ChannelListStep step(ports_.Wait, ports_.Router);
    const StepOutcome outcome = step.Run();
    EXPECT_EQ(outcome.End, c.End);
    EXPECT_EQ(outcome.Code, c.End == StepEnd::Failed ? ErrorId::SettingsNotTaken : ErrorId::None);
    EXPECT_EQ(step.Channels(), c.Shown);
    EXPECT_EQ(step.Chosen(), c.Chosen);
    // One read of the page, waited for in full.
    EXPECT_EQ(ports_.Time.Entries(), std::vector<std::string>{"0 ReadSupportedChannels"});
    EXPECT_EQ(ports_.Time.Now(), PageReadWaitMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelList, testing::ValuesIn(ChannelCases),
                         [](const auto& c) { return std::string(c.param.Name); });

TEST(ChannelListCancelled, AWindowClosedDuringTheReadLeavesTheListEmpty) {
    FakePorts ports;
    ports.Time.CancelDuring("ReadSupportedChannels");
    ChannelListStep step(ports.Wait, ports.Router);
    EXPECT_EQ(step.Run().End, StepEnd::Cancelled);
    EXPECT_TRUE(step.Channels().empty());
    EXPECT_EQ(step.Chosen(), std::nullopt);
}

} // namespace
