/*
 * Holds the fixed table that ties each error code to its display, follow-up and report words, and
 * answers lookups in it. Compile-time checks keep the table sorted and free of duplicates. The
 * message lookup builds on the plain one, but first swaps in a separate row when the adapter
 * cannot be switched, and then drops rows shown elsewhere than in the message dialog. The rows are
 * constants, so the pointers and the span handed out stay valid for the whole run.
 */
#include "app/ErrorCodes.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace {

using enum ErrorShownIn;
using enum MessageFollowUp;

// The size is written out, so a new row needs it raised as well. A size too large would leave
// zeroed rows at the end, whose code 0 after 12090 fails the order check below.
constexpr std::array<ErrorCodeRow, 18> Rows{{
    {ErrorId::NoAddress, MessageDialog, "ERRIDLAN", false, RepeatDetection,
     "no adapter with an address, or no answer to the router discovery", "ERRIDLAN"},
    {ErrorId::DhcpServerFound, MessageDialog, "ERRIDDHCP", false, SwitchToDhcpThenRepeatDetection,
     "the PC's fixed address does not reach the router; a DHCP server answered", "ERRIDDHCP"},
    {ErrorId::DhcpServerFoundOldSystem, MessageDialog, "ERRIDDHCP", false, None,
     "the PC's fixed address does not reach the router; a DHCP server answered", "ERRIDDHCP"},
    {ErrorId::DhcpSwitchDenied, MessageDialog, "ERRIDDHCPDENIED", false, None,
     "the system did not allow the switch of the adapter to DHCP", "ERRIDDHCPDENIED"},
    {ErrorId::NoDhcpServer, MessageDialog, "ERRIDLOGIN", false, None,
     "the PC's fixed address does not reach the router; no DHCP server answered", "ERRIDLOGIN"},
    {ErrorId::WrongPassword, MessageDialog, "ERRIDPWD", true, TakePasswordThenRepeatDetection,
     "the router refused the administrator password", "ERRIDPWD"},
    {ErrorId::DetectionWanDown, MessageDialog, "ERRIDWAN", false, RepeatDetection,
     "the router's state page says that its internet (WAN) link is down", "ERRIDWAN"},
    {ErrorId::ForgottenPassword, MessageDialog, "ERRIDRESET", false, None,
     "the user asked what to do about a forgotten password", "ERRIDRESET"},
    {ErrorId::DetectionRouterSilent, MessageDialog, "ERRIDLAN", false, RepeatDetection,
     "the router's state page did not answer", "ERRIDLAN"},
    {ErrorId::EntryRefused, InputMarks, "", false, None, "an entry of the forms was refused", ""},
    {ErrorId::SettingsNotTaken, MessageDialog, "ERRIDLAN", false, None,
     "a settings command was not answered, or the router did not come back after its restart", "ERRIDLAN"},
    {ErrorId::StatusRouterSilent, MessageDialog, "ERRIDLAN", false, RepeatStatusCheck,
     "the router's pages did not answer during the status check", "ERRIDLAN"},
    {ErrorId::RouterUnreachable, MessageDialog, "ERRIDLAN", false, RepeatStatusCheck,
     "the router has no WAN gateway and does not answer pings", "ERRIDLAN"},
    {ErrorId::StatusWanDown, MessageDialog, "ERRIDWAN", false, RepeatStatusCheck,
     "the router says that its internet (WAN) link is down", "ERRIDWAN"},
    {ErrorId::WanSettings, MessageDialog, "ERRNSSETTING", false, BackToConnectionType,
     "the router answers, but has no usable WAN gateway or the gateway does not answer pings",
     "ERRNSSETTING"},
    {ErrorId::DnsServer, MessageDialog, "ERRNSDNS", false, BackToConnectionType,
     "the DNS server does not answer pings", "ERRNSDNS"},
    // The proxy dialog's OK runs the check again; the message dialog has nothing to show for it.
    {ErrorId::ProxyUnreachable, ProxyDialog, "ERRNSPROXY", false, RepeatStatusCheck,
     "the browser's proxy cannot be reached", "ERRNSPROXY"},
    {ErrorId::Support, MessageDialog, "ERRNSSUPPORT", false, None,
     "the status check failed for the third time in this run", "ERRNSSUPPORT"},
}};

// 10010 where the user switches the adapter: the wizard cannot.
constexpr ErrorCodeRow SwitchByHandRow{
    ErrorId::DhcpServerFound,
    MessageDialog,
    "ERRIDDHCPMANUAL",
    false,
    None,
    "the PC's fixed address does not reach the router; a DHCP server answered",
    "ERRIDDHCPMANUAL"};

// The sort check alone lets equal neighbours pass, so a second search looks for them. In a sorted
// table equal codes are always adjacent: 12030, 12031, 12031 would pass the first test and fail
// the second.
constexpr bool RowsInTheOrderOfTheCodes() {
    return std::ranges::is_sorted(Rows, std::ranges::less{},
                                  [](const ErrorCodeRow& row) { return CodeNumber(row.Code); }) &&
           std::ranges::adjacent_find(Rows, {}, &ErrorCodeRow::Code) == Rows.end();
}
static_assert(RowsInTheOrderOfTheCodes(), "one row per code, in the order of the codes");

} // namespace

std::span<const ErrorCodeRow> ErrorCodeRows() {
    return Rows;
}

const ErrorCodeRow* FindErrorCodeRow(ErrorId code) {
    // A linear search that stops at the first match; since codes are unique, that is the only one.
    const auto* row = std::ranges::find(Rows, code, &ErrorCodeRow::Code);
    return row == Rows.end() ? nullptr : row;
}

const ErrorCodeRow* FindMessageRow(ErrorId code, bool adapterSwitchable) {
    // The by-hand row has the same code as a table row, so it cannot join the table without
    // breaking the uniqueness check. It is reachable only here, and 10011 is not affected by the
    // flag.
    if (code == ErrorId::DhcpServerFound && !adapterSwitchable) {
        return &SwitchByHandRow;
    }
    const ErrorCodeRow* row = FindErrorCodeRow(code);
    // 11000 (marks) and 12032 (proxy dialog) have rows but still give null here.
    return row != nullptr && row->ShownIn == MessageDialog ? row : nullptr;
}

// Uses the plain lookup, so it needs no adapter state: both rows for 10010 carry the same report
// text. None gives just "0".
std::string ErrorCodeReportText(ErrorId code) {
    std::string text = std::to_string(CodeNumber(code));
    if (const ErrorCodeRow* row = FindErrorCodeRow(code)) {
        text.append(" (").append(row->ReportText).append(")");
    }
    return text;
}

std::ostream& operator<<(std::ostream& stream, ErrorId code) {
    return stream << CodeNumber(code);
}
