#include "router/RouterCommandText.h"

#include "router/TextHelpers.h"

#include <initializer_list>
#include <optional>

namespace {

// One value appended to a command: its parameter text, the box it comes from, and whether it is a
// free-text value that is URL-encoded (addresses and the channel are appended as typed).
struct Field {
    std::string_view parameter;
    std::string_view box;
    const std::string& value;
    bool encoded;
};

class CommandBuilder {
public:
    CommandBuilder(std::string_view routerUrl, std::string_view templ) {
        m_command.built = true;
        m_command.text.assign(routerUrl).append(templ);
    }

    CommandBuilder& Append(std::initializer_list<Field> fields) {
        for (const Field& field : fields) {
            std::string value = field.value;
            if (field.encoded && !UrlEncodeInPlace(value)) {
                Refuse(field.box);
                continue;
            }
            if (field.encoded) {
                Blame(field.box, value.size());
            }
            m_command.text.append(field.parameter).append(value);
        }
        return *this;
    }

    CommandBuilder& AppendFixed(std::string_view text) {
        m_command.text.append(text);
        return *this;
    }

    CommandBuilder& Wait(std::uint32_t waitMs) {
        m_command.waitMs = waitMs;
        return *this;
    }

    RouterCommand Finish() {
        if (m_refused || m_command.text.size() > CommandCapacity) {
            m_command.built = false;
            m_command.text.clear();
            m_command.tooLongField = m_refused ? m_refusedBox : m_longestBox;
        }
        return m_command;
    }

private:
    // The first value that does not fit its escape buffer is the one to shorten.
    void Refuse(std::string_view box) {
        if (!m_refused) {
            m_refusedBox.assign(box);
        }
        m_refused = true;
    }

    void Blame(std::string_view box, std::size_t length) {
        if (length > m_longestLength || m_longestBox.empty()) {
            m_longestBox.assign(box);
            m_longestLength = length;
        }
    }

    RouterCommand m_command;
    bool m_refused = false;
    std::string m_refusedBox;
    std::string m_longestBox;
    std::size_t m_longestLength = 0;
};

} // namespace

RouterCommand BuildWanCommand(std::string_view routerUrl, int wanType, const WanSettingsForm& form) {
    switch (wanType) {
    case 1:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0100&lf=0037&ai=0&DF01=x")
            .Finish();
    case 2:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0000&lf=003F&ai=0")
            .Append({{"&WI=", "StaticIPEB", form.StaticIPEB, false},
                     {"&WN=", "StaticMaskEB", form.StaticMaskEB, false},
                     {"&WG=", "StaticGatewayEB", form.StaticGatewayEB, false},
                     {"&ID00=", "StaticDNS1EB", form.StaticDNS1EB, false},
                     {"&ID01=", "StaticDNS2EB", form.StaticDNS2EB, false}})
            .Finish();
    case 3:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&lf=0037&ai=0")
            .AppendFixed("&Wt=0200")
            .Append({{"&IU0=", "PPPoEUsernameEB", form.PPPoEUsernameEB, true},
                     {"&IW0=", "PPPoEPasswordEB", form.PPPoEPasswordEB, true},
                     {"&IT0=", "ISWANPPPoEServiceEB", form.ISWANPPPoEServiceEB, true}})
            .Finish();
    case 4:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=1000&rd=brevant&Wt=0300&lf=0037&ai=0")
            .Append({{"&WI=", "ISWANPPTPIPEB", form.ISWANPPTPIPEB, false},
                     {"&WN=", "ISWANPPTPMaskEB", form.ISWANPPTPMaskEB, false},
                     {"&WG=", "ISWANPPTPServerIPEB", form.ISWANPPTPServerIPEB, false},
                     {"&IU0=", "ISWANPPTPAccountEB", form.ISWANPPTPAccountEB, true},
                     {"&IW0=", "ISWANPPTPPasswordEB", form.ISWANPPTPPasswordEB, true}})
            .Finish();
    case 5:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=4000&rd=brevant&Wt=0700&lf=0037&ai=0")
            .Append({{"&WI=", "ISWANL2TPIPEB", form.ISWANL2TPIPEB, false},
                     {"&WN=", "ISWANL2TPMaskEB", form.ISWANL2TPMaskEB, false},
                     {"&WG=", "ISWANL2TPGatewayEB", form.ISWANL2TPGatewayEB, false},
                     {"&DI0=", "ISWANL2TPServerIPEB", form.ISWANL2TPServerIPEB, false},
                     {"&IU0=", "ISWANL2TPAccountEB", form.ISWANL2TPAccountEB, true},
                     {"&IW0=", "ISWANL2TPPasswordEB", form.ISWANL2TPPasswordEB, true}})
            .Finish();
    case 6:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=2000&rd=brevant&Wt=0101&lf=0037&ai=0&DF01=x")
            .Append({{"&IU0=", "ISWANBigPondAccountEB", form.ISWANBigPondAccountEB, true},
                     {"&IW0=", "ISWANBigPondPasswordEB", form.ISWANBigPondPasswordEB, true},
                     {"&IT0=", "ISWANBigPondServerEB", form.ISWANBigPondServerEB, true}})
            .Finish();
    case 7:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=8000&rd=brevant&Wt=0104&lf=0037&ai=0&DF01=x")
            .Append({{"&IU0=", "ISWANTeliaUsernameEB", form.ISWANTeliaUsernameEB, true},
                     {"&IW0=", "ISWANTeliaPasswordEB", form.ISWANTeliaPasswordEB, true}})
            .Finish();
    default:
        return RouterCommand{};
    }
}

RouterCommand BuildWirelessCommand(std::string_view routerUrl, const WirelessSettingsForm& form) {
    CommandBuilder builder(routerUrl, "/cgi-bin/wlap?RC=@&rf=0010&Xf=1&KM0=x&ZW0=o&rd=brevant");
    builder.Append(
        {{"&ZN=", "WLANSSIDEB", form.WLANSSIDEB, true}, {"&ZC=", "WLANCHCB", form.WLANCHCB, false}});
    switch (form.SecurityIndex) {
    case 1:
        builder.AppendFixed("&CS=1").AppendFixed("&ZS=129").Append(
            {{"&ZO0=", "WLANKeyEB", form.WLANKeyEB, true}});
        break;
    case 2:
        // "%23" is part of the parameter's name ("#" escaped) and is sent as it stands.
        builder.AppendFixed("&KM%23=00FF&KM4=o")
            .AppendFixed("&CS=2")
            .AppendFixed("&KM5=x")
            .Append({{"&PK=", "WLANKeyEB", form.WLANKeyEB, true}})
            .Wait(WpaCommandWaitMs);
        break;
    default:
        builder.AppendFixed("&CS=0");
        break;
    }
    return builder.Finish();
}

RouterCommand BuildRebootCommand(std::string_view routerUrl) {
    return CommandBuilder(routerUrl, "/cgi-bin/rebo?").Finish();
}
