/*
 * Puts together the URLs that change the router's settings or restart it, as text only; nothing is
 * sent from here. Each function picks a fixed path and query for the connection or security type,
 * and a CommandBuilder adds the form's values behind it in order, escaping the free-text ones. On
 * the way the builder remembers which value was refused first and which was longest. Finish has to
 * come last, as it turns that into either the whole command or an empty one that may name a field
 * to shorten.
 */
#include "router/RouterCommandText.h"

#include "router/TextHelpers.h"

#include <initializer_list>
#include <optional>

namespace {

// One value appended to a command: its parameter text, the field it comes from, and whether it is a
// free-text value that is URL-encoded (addresses and the channel are appended as typed).
struct Field {
    std::string_view Parameter;
    FormField Field;
    const std::string& Value;
    bool Encoded;
};

// Holds the one command under construction. Append, AppendFixed and Wait return the builder
// itself, so calls chain and the text grows in call order. Built is true from the start and only
// Finish takes it back, so the command means nothing until Finish has judged it.
class CommandBuilder {
public:
    // The templates begin with "/", so routerUrl is expected without one at its end.
    CommandBuilder(std::string_view routerUrl, std::string_view templ) {
        command_.Built = true;
        command_.Text.assign(routerUrl).append(templ);
    }

    CommandBuilder& Append(std::initializer_list<Field> fields) {
        for (const Field& field : fields) {
            // The encoding changes its argument in place, so it works on a copy and the form keeps
            // what the user typed.
            std::string value = field.Value;
            if (field.Encoded && !UrlEncodeInPlace(value)) {
                Refuse(field.Field);
                // The remaining fields are still walked through, but refused_ already makes Finish
                // throw the text away.
                continue;
            }
            if (field.Encoded) {
                Blame(field.Field, value.size());
            }
            command_.Text.append(field.Parameter).append(value);
        }
        return *this;
    }

    CommandBuilder& AppendFixed(std::string_view text) {
        command_.Text.append(text);
        return *this;
    }

    CommandBuilder& Wait(std::uint32_t waitMs) {
        command_.WaitMs = waitMs;
        return *this;
    }

    RouterCommand Finish() {
        if (refused_ || command_.Text.size() > CommandCapacity) {
            command_.Built = false;
            command_.Text.clear();
            // A refused value was not appended, so the text's length says nothing about it and the
            // refusal goes first. Otherwise only encoded values are candidates: a type 2 command
            // has none, so when it is too long it names FormField::None.
            command_.TooLongField = refused_ ? refusedField_ : longestField_;
        }
        return command_;
    }

private:
    // The first value that does not fit its escape buffer is the one to shorten.
    void Refuse(FormField field) {
        if (!refused_) {
            refusedField_ = field;
        }
        refused_ = true;
    }

    // Lengths are compared after encoding, because that is the space they take in the command.
    // Lengths of 40, 90 and 90 leave the second field named, since a tie does not replace it. The
    // test for None lets the first field in even when its value is empty.
    void Blame(FormField field, std::size_t length) {
        if (length > longestLength_ || longestField_ == FormField::None) {
            longestField_ = field;
            longestLength_ = length;
        }
    }

    RouterCommand command_;
    bool refused_ = false;
    FormField refusedField_ = FormField::None;
    FormField longestField_ = FormField::None;
    std::size_t longestLength_ = 0;
};

} // namespace

RouterCommand BuildWanCommand(std::string_view routerUrl, int wanType, const WanSettingsForm& form) {
    switch (wanType) {
    case 1:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0100&lf=0037&ai=0&DF01=x")
            .Finish();
    case 2:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0000&lf=003F&ai=0")
            .Append({{"&WI=", FormField::StaticIPEB, form.StaticIPEB, false},
                     {"&WN=", FormField::StaticMaskEB, form.StaticMaskEB, false},
                     {"&WG=", FormField::StaticGatewayEB, form.StaticGatewayEB, false},
                     {"&ID00=", FormField::StaticDNS1EB, form.StaticDNS1EB, false},
                     {"&ID01=", FormField::StaticDNS2EB, form.StaticDNS2EB, false}})
            .Finish();
    case 3:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&lf=0037&ai=0")
            .AppendFixed("&Wt=0200")
            .Append({{"&IU0=", FormField::PPPoEUsernameEB, form.PPPoEUsernameEB, true},
                     {"&IW0=", FormField::PPPoEPasswordEB, form.PPPoEPasswordEB, true},
                     {"&IT0=", FormField::ISWANPPPoEServiceEB, form.ISWANPPPoEServiceEB, true}})
            .Finish();
    // Here "&WG=" carries the server's address; type 5 puts its gateway there and sends the server
    // in "&DI0=".
    case 4:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=1000&rd=brevant&Wt=0300&lf=0037&ai=0")
            .Append({{"&WI=", FormField::ISWANPPTPIPEB, form.ISWANPPTPIPEB, false},
                     {"&WN=", FormField::ISWANPPTPMaskEB, form.ISWANPPTPMaskEB, false},
                     {"&WG=", FormField::ISWANPPTPServerIPEB, form.ISWANPPTPServerIPEB, false},
                     {"&IU0=", FormField::ISWANPPTPAccountEB, form.ISWANPPTPAccountEB, true},
                     {"&IW0=", FormField::ISWANPPTPPasswordEB, form.ISWANPPTPPasswordEB, true}})
            .Finish();
    case 5:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=4000&rd=brevant&Wt=0700&lf=0037&ai=0")
            .Append({{"&WI=", FormField::ISWANL2TPIPEB, form.ISWANL2TPIPEB, false},
                     {"&WN=", FormField::ISWANL2TPMaskEB, form.ISWANL2TPMaskEB, false},
                     {"&WG=", FormField::ISWANL2TPGatewayEB, form.ISWANL2TPGatewayEB, false},
                     {"&DI0=", FormField::ISWANL2TPServerIPEB, form.ISWANL2TPServerIPEB, false},
                     {"&IU0=", FormField::ISWANL2TPAccountEB, form.ISWANL2TPAccountEB, true},
                     {"&IW0=", FormField::ISWANL2TPPasswordEB, form.ISWANL2TPPasswordEB, true}})
            .Finish();
    case 6:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=2000&rd=brevant&Wt=0101&lf=0037&ai=0&DF01=x")
            .Append({{"&IU0=", FormField::ISWANBigPondAccountEB, form.ISWANBigPondAccountEB, true},
                     {"&IW0=", FormField::ISWANBigPondPasswordEB, form.ISWANBigPondPasswordEB, true},
                     {"&IT0=", FormField::ISWANBigPondServerEB, form.ISWANBigPondServerEB, true}})
            .Finish();
    case 7:
        return CommandBuilder(routerUrl, "/cgi-bin/prim?rc=@&rf=8000&rd=brevant&Wt=0104&lf=0037&ai=0&DF01=x")
            .Append({{"&IU0=", FormField::ISWANTeliaUsernameEB, form.ISWANTeliaUsernameEB, true},
                     {"&IW0=", FormField::ISWANTeliaPasswordEB, form.ISWANTeliaPasswordEB, true}})
            .Finish();
    default:
        return RouterCommand{};
    }
}

RouterCommand BuildWirelessCommand(std::string_view routerUrl, const WirelessSettingsForm& form) {
    CommandBuilder builder(routerUrl, "/cgi-bin/wlap?RC=@&rf=0010&Xf=1&KM0=x&ZW0=o&rd=brevant");
    // With no channel chosen, "&ZC=" still goes out with nothing after it.
    builder.Append({{"&ZN=", FormField::WLANSSIDEB, form.WLANSSIDEB, true},
                    {"&ZC=", FormField::WLANCHCB, form.WLANCHCB, false}});
    switch (form.SecurityIndex) {
    case 1:
        builder.AppendFixed("&CS=1").AppendFixed("&ZS=129").Append(
            {{"&ZO0=", FormField::WLANKeyEB, form.WLANKeyEB, true}});
        break;
    case 2:
        // "%23" is part of the parameter's name ("#" escaped) and is sent as it stands.
        builder.AppendFixed("&KM%23=00FF&KM4=o")
            .AppendFixed("&CS=2")
            .AppendFixed("&KM5=x")
            .Append({{"&PK=", FormField::WLANKeyEB, form.WLANKeyEB, true}})
            .Wait(WpaCommandWaitMs);
        break;
    // Any index other than 1 and 2 ends here, and a key in the form is then left out of the
    // command.
    default:
        builder.AppendFixed("&CS=0");
        break;
    }
    return builder.Finish();
}

RouterCommand BuildRebootCommand(std::string_view routerUrl) {
    return CommandBuilder(routerUrl, "/cgi-bin/rebo?").Finish();
}
