/*
 * Maps an error code to its message picture and OK's follow-up by a linear search of a constant
 * table. A second row for 10010 stands outside that table, since the choice depends on the
 * caller's flag. Returned pointers refer to static constants, so callers never free them.
 */
#include "dialogs/ErrorCodeTable.h"

#include <array>

namespace {

using enum MessageFollowUp;

// A DHCP server answered while the PC's fixed address does not reach the router.
constexpr int DhcpServerFoundCode = 10010;

// The size must follow the rows: with too few, the rest are zeroed and code 0 would find one.
constexpr std::array<ErrorCodeRow, 16> Rows{{
    {10000, u"ERRIDLAN", false, RepeatDetection},
    {DhcpServerFoundCode, u"ERRIDDHCP", false, SwitchToDhcpThenRepeatDetection},
    {10011, u"ERRIDDHCP", false, None},
    {10012, u"ERRIDDHCPDENIED", false, None},
    {10020, u"ERRIDLOGIN", false, None},
    {WrongPasswordCode, u"ERRIDPWD", true, TakePasswordThenRepeatDetection},
    {10040, u"ERRIDWAN", false, RepeatDetection},
    {ForgottenPasswordCode, u"ERRIDRESET", false, None},
    {10090, u"ERRIDLAN", false, RepeatDetection},
    {11010, u"ERRIDLAN", false, None},
    {12000, u"ERRIDLAN", false, RepeatStatusCheck},
    {12010, u"ERRIDLAN", false, RepeatStatusCheck},
    {12020, u"ERRIDWAN", false, RepeatStatusCheck},
    {12030, u"ERRNSSETTING", false, BackToConnectionType},
    {12031, u"ERRNSDNS", false, BackToConnectionType},
    {12090, u"ERRNSSUPPORT", false, None},
}};

// 10010 where the user switches the adapter: the wizard cannot.
constexpr ErrorCodeRow SwitchByHandRow{DhcpServerFoundCode, u"ERRIDDHCPMANUAL", false, None};

} // namespace

const ErrorCodeRow* FindErrorCodeRow(int code, bool adapterSwitchable) {
    // Tested before the loop, which would return the switching row: 10010 with false gives
    // ERRIDDHCPMANUAL, while 10011 ignores the flag.
    if (code == DhcpServerFoundCode && !adapterSwitchable) {
        return &SwitchByHandRow;
    }
    for (const ErrorCodeRow& row : Rows) {
        if (row.Code == code) {
            return &row;
        }
    }
    return nullptr;
}
