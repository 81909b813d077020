// The configuration commands' texts, byte for byte, and the refusal of a command that would not fit.
#include "WanFormFixture.h"
#include "router/RouterCommandText.h"

#include <gtest/gtest.h>

namespace {

// Builds the router's command URLs and compares them whole with literal text, so a moved
// parameter, a changed escape or a different wait shows up as a failure. The parts of a
// RouterCommand have to agree: a refused one has Built false, and its TooLongField tells a value
// that does not fit from a type that does not exist. The length tests work at two limits, 127
// characters for one escaped value and 255 for the whole command. The WAN tests start from
// FilledWanForm, and the length tests overwrite single boxes of it.
const std::string Router = "http://192.168.0.1";

TEST(BuildWanCommand, EveryConnectionTypeByteForByte) {
    // The order of the parameters is part of the expectation and differs by type: Wt stands before
    // lf in type 1 but after ai in type 3. In type 3 the value shows the escaping: & becomes %26,
    // = becomes %3D, a blank %20 and a percent sign %25, while - . and _ stay. Because the percent
    // sign is escaped too, text that already looks escaped survives: %2520 in type 4 is the escape
    // of %20.
    const std::pair<int, std::string> cases[] = {
        {1, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0100&lf=0037&ai=0&DF01=x"},
        {2,
         "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0000&lf=003F&ai=0&WI=10.0.0.2&WN=255.255.255.0&WG=10.0.0.1"
         "&ID00=10.0.0.53&ID01=10.0.0.54"},
        {3, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&lf=0037&ai=0&Wt=0200&IU0=jane%20doe"
            "&IW0=a%26b%3Dc%20d%25e-f.g_h&IT0="},
        {4, "/cgi-bin/prim?rc=@&rf=1000&rd=brevant&Wt=0300&lf=0037&ai=0&WI=10.1.0.2&WN=255.0.0.0&WG=10.1.0.1"
            "&IU0=pptp%40isp&IW0=p%2520p"},
        {5, "/cgi-bin/prim?rc=@&rf=4000&rd=brevant&Wt=0700&lf=0037&ai=0&WI=0.0.0.0&WN=0.0.0.0&WG=0.0.0.0"
            "&DI0=10.2.0.1&IU0=l2tp&IW0=x%23y%3Fz"},
        {6, "/cgi-bin/prim?rc=@&rf=2000&rd=brevant&Wt=0101&lf=0037&ai=0&DF01=x&IU0=bp&IW0=b%2Bp"
            "&IT0=login%20server"},
        {7, "/cgi-bin/"
            "prim?rc=@&rf=8000&rd=brevant&Wt=0104&lf=0037&ai=0&DF01=x&IU0=telia%2Fuser&IW0=t%3Ap%3B%22q%22"},
    };
    for (const auto& [type, text] : cases) {
        const RouterCommand command = BuildWanCommand(Router, type, FilledWanForm());
        EXPECT_TRUE(command.Built) << type;
        EXPECT_EQ(command.Text, Router + text) << type;
        EXPECT_EQ(command.WaitMs, 2000U);
    }
    // The neighbours of the range 1 to 7 are refused with an empty text. TooLongField stays None,
    // since no box is at fault and none should be marked.
    for (const int type : {0, 8, -1}) {
        const RouterCommand command = BuildWanCommand(Router, type, FilledWanForm());
        EXPECT_FALSE(command.Built);
        EXPECT_EQ(command.Text, "");
        EXPECT_EQ(command.TooLongField, FormField::None);
    }
}

TEST(BuildWirelessCommand, EverySecurityChoiceWithItsWait) {
    const std::string base =
        Router + "/cgi-bin/wlap?RC=@&rf=0010&Xf=1&KM0=x&ZW0=o&rd=brevant&ZN=My%20Home&ZC=11";
    // An index outside 0 to 2 gives the same command as 0: -1 and 3 both end in &CS=0, and the key
    // passed in does not appear.
    const struct {
        int Index;
        std::string Tail;
        // Choice 2 has to come with 25000 ms where the others have 2000, so the wait depends on
        // the security choice and not on the command alone.
        std::uint32_t Wait;
    } cases[] = {
        {0, "&CS=0", 2000},
        {1, "&CS=1&ZS=129&ZO0=a%26b%3Dc", 2000},
        {2, "&KM%23=00FF&KM4=o&CS=2&KM5=x&PK=a%26b%3Dc", 25000},
        {-1, "&CS=0", 2000},
        {3, "&CS=0", 2000},
    };
    for (const auto& row : cases) {
        const RouterCommand command = BuildWirelessCommand(Router, {"My Home", "11", row.Index, "a&b=c"});
        EXPECT_TRUE(command.Built);
        EXPECT_EQ(command.Text, base + row.Tail) << row.Index;
        EXPECT_EQ(command.WaitMs, row.Wait) << row.Index;
    }
    // An empty channel keeps its parameter, &ZC= with nothing after it.
    EXPECT_EQ(BuildWirelessCommand(Router, {"n", "", 0, ""}).Text,
              Router + "/cgi-bin/wlap?RC=@&rf=0010&Xf=1&KM0=x&ZW0=o&rd=brevant&ZN=n&ZC=&CS=0");
}

TEST(BuildRebootCommand, IsTheBareQuestionMark) {
    EXPECT_EQ(BuildRebootCommand(Router).Text, Router + "/cgi-bin/rebo?");
}

TEST(RouterCommand, TooLongIsRefusedWholeAndNamesTheBoxToShorten) {
    WanSettingsForm form = FilledWanForm();
    // 42 escapes make 126 characters, which fit the value buffer; 43 do not.
    form.PPPoEPasswordEB = std::string(43, '&');
    RouterCommand command = BuildWanCommand(Router, 3, form);
    EXPECT_FALSE(command.Built);
    // A refusal leaves no shortened command behind that a caller could send.
    EXPECT_EQ(command.Text, "");
    EXPECT_EQ(command.TooLongField, FormField::PPPoEPasswordEB);

    // Each value fits its buffer, together they pass 255 characters.
    form = FilledWanForm();
    // The 60 letters stay 60 characters and the 40 percent signs become 120, both under 127. With
    // the router's 18 characters and the fixed parts the command would be 271 long. It has 141 at
    // the end of the user name, so the password is what passes 255.
    form.PPPoEUsernameEB = std::string(60, 'u');
    form.PPPoEPasswordEB = std::string(40, '%');
    command = BuildWanCommand(Router, 3, form);
    EXPECT_FALSE(command.Built);
    EXPECT_EQ(command.TooLongField, FormField::PPPoEPasswordEB);

    // Twenty percent signs fewer save 60 characters and bring the command to 211, so shortening
    // the named box is enough.
    form.PPPoEPasswordEB = std::string(20, '%');
    command = BuildWanCommand(Router, 3, form);
    EXPECT_TRUE(command.Built);
    EXPECT_LE(command.Text.size(), CommandCapacity);

    // The 32 blanks of the name escape to 96 characters and fit; the 63 equals signs of the key
    // escape to 189 and do not, so the key is named.
    const RouterCommand wireless =
        BuildWirelessCommand(Router, {std::string(32, ' '), "6", 2, std::string(63, '=')});
    EXPECT_FALSE(wireless.Built);
    EXPECT_EQ(wireless.TooLongField, FormField::WLANKeyEB);
    EXPECT_EQ(BuildWirelessCommand(Router, {"n", "6", 2, "k"}).TooLongField, FormField::None);
}

// Every free-text field of every command names itself when its value alone does not fit: the wizard
// marks the box it maps that field to.
TEST(RouterCommand, EachFreeTextFieldNamesItselfWhenItsValueDoesNotFit) {
    const std::string tooLong(43, '&'); // 129 characters escaped, over the value buffer's 127
    const struct {
        int Type;
        // A pointer to member lets one loop put the long value into a different box for each row.
        std::string WanSettingsForm::*Box;
        FormField Field;
    } wanCases[] = {
        {3, &WanSettingsForm::PPPoEUsernameEB, FormField::PPPoEUsernameEB},
        {3, &WanSettingsForm::PPPoEPasswordEB, FormField::PPPoEPasswordEB},
        {3, &WanSettingsForm::ISWANPPPoEServiceEB, FormField::ISWANPPPoEServiceEB},
        {4, &WanSettingsForm::ISWANPPTPAccountEB, FormField::ISWANPPTPAccountEB},
        {4, &WanSettingsForm::ISWANPPTPPasswordEB, FormField::ISWANPPTPPasswordEB},
        {5, &WanSettingsForm::ISWANL2TPAccountEB, FormField::ISWANL2TPAccountEB},
        {5, &WanSettingsForm::ISWANL2TPPasswordEB, FormField::ISWANL2TPPasswordEB},
        {6, &WanSettingsForm::ISWANBigPondAccountEB, FormField::ISWANBigPondAccountEB},
        {6, &WanSettingsForm::ISWANBigPondPasswordEB, FormField::ISWANBigPondPasswordEB},
        {6, &WanSettingsForm::ISWANBigPondServerEB, FormField::ISWANBigPondServerEB},
        {7, &WanSettingsForm::ISWANTeliaUsernameEB, FormField::ISWANTeliaUsernameEB},
        {7, &WanSettingsForm::ISWANTeliaPasswordEB, FormField::ISWANTeliaPasswordEB},
    };
    for (const auto& row : wanCases) {
        // A fresh form for each row: a long value left over from an earlier row of the same type
        // could be the one that gets named.
        WanSettingsForm form = FilledWanForm();
        form.*row.Box = tooLong;
        const RouterCommand command = BuildWanCommand(Router, row.Type, form);
        EXPECT_FALSE(command.Built) << static_cast<int>(row.Field);
        EXPECT_EQ(command.TooLongField, row.Field);
    }

    const RouterCommand name = BuildWirelessCommand(Router, {tooLong, "6", 1, "12345"});
    EXPECT_FALSE(name.Built);
    EXPECT_EQ(name.TooLongField, FormField::WLANSSIDEB);
    const RouterCommand wepKey = BuildWirelessCommand(Router, {"n", "6", 1, tooLong});
    EXPECT_FALSE(wepKey.Built);
    EXPECT_EQ(wepKey.TooLongField, FormField::WLANKeyEB);
}

} // namespace
