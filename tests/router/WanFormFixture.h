/*
 * Builds one filled WanSettingsForm that tests can send under different connection types. The
 * groups of boxes hold different accounts and addresses, so a value taken from the wrong group
 * shows up in the query. A test that needs a bad value changes its own copy, since each call
 * returns a new form.
 */
#pragma once

#include "router/RouterCommandText.h"

// An internet settings form with every box filled, its free texts holding characters that the router
// wants escaped.
inline WanSettingsForm FilledWanForm() {
    WanSettingsForm form;
    form.StaticIPEB = "10.0.0.2";
    form.StaticMaskEB = "255.255.255.0";
    form.StaticGatewayEB = "10.0.0.1";
    form.StaticDNS1EB = "10.0.0.53";
    form.StaticDNS2EB = "10.0.0.54";
    form.PPPoEUsernameEB = "jane doe";
    form.PPPoEPasswordEB = "a&b=c d%e-f.g_h";
    form.ISWANPPPoEServiceEB = "";
    form.ISWANPPTPIPEB = "10.1.0.2";
    form.ISWANPPTPMaskEB = "255.0.0.0";
    form.ISWANPPTPServerIPEB = "10.1.0.1";
    form.ISWANPPTPAccountEB = "pptp@isp";
    // Arrives as typed only if its percent sign is escaped too, as p%2520p.
    form.ISWANPPTPPasswordEB = "p%20p";
    form.ISWANL2TPIPEB = "0.0.0.0";
    form.ISWANL2TPMaskEB = "0.0.0.0";
    form.ISWANL2TPGatewayEB = "0.0.0.0";
    form.ISWANL2TPServerIPEB = "10.2.0.1";
    form.ISWANL2TPAccountEB = "l2tp";
    form.ISWANL2TPPasswordEB = "x#y?z";
    form.ISWANBigPondAccountEB = "bp";
    form.ISWANBigPondPasswordEB = "b+p";
    form.ISWANBigPondServerEB = "login server";
    form.ISWANTeliaUsernameEB = "telia/user";
    form.ISWANTeliaPasswordEB = "t:p;\"q\"";
    return form;
}
