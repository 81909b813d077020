#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

// The wizard's error codes, one catalogue of them: what the user is shown for each, what OK does
// after it, and what the run report says of it. The steps choose the code of a failure; the page that
// ran the step keeps it in the session (ErrorCode) and opens the dialog of its row.
enum class ErrorId : int {
    None = 0,
    // The detection (Install Device step 4).
    NoAddress = 10000,
    DhcpServerFound = 10010,
    DhcpServerFoundOldSystem = 10011,
    DhcpSwitchDenied = 10012,
    NoDhcpServer = 10020,
    WrongPassword = 10030,
    DetectionWanDown = 10040,
    ForgottenPassword = 10050,
    DetectionRouterSilent = 10090,
    // The Internet Setting page: its forms and the sending.
    EntryRefused = 11000,
    SettingsNotTaken = 11010,
    // The network status check.
    StatusRouterSilent = 12000,
    RouterUnreachable = 12010,
    StatusWanDown = 12020,
    WanSettings = 12030,
    DnsServer = 12031,
    ProxyUnreachable = 12032,
    Support = 12090,
};

// The code's number, as the user and the support line know it.
constexpr int CodeNumber(ErrorId code) {
    return static_cast<int>(code);
}

// Where the user learns of the failure.
enum class ErrorShownIn {
    MessageDialog,
    ProxyDialog,
    // The red marks beside the refused entries of the form; no dialog.
    InputMarks,
};

// What OK of the message dialog does, after the dialog has closed.
enum class MessageFollowUp {
    None,
    // The device detection again (Install Device step 4).
    RepeatDetection,
    // The adapter switched to DHCP, then the detection again.
    SwitchToDhcpThenRepeatDetection,
    // The typed password taken as the router's, then the detection again.
    TakePasswordThenRepeatDetection,
    // The network status check again.
    RepeatStatusCheck,
    // Back to the choice of the connection type (Internet Setting step 1).
    BackToConnectionType,
};

// One code of the catalogue.
struct ErrorCodeRow {
    ErrorId Code;
    ErrorShownIn ShownIn;
    // The message picture of the language file; the dialog loads it by this name. Empty for the marks.
    std::string_view Picture;
    // Whether the password box and the link area of the password message are shown with it.
    bool PasswordControls;
    MessageFollowUp FollowUp;
    // What the code stands for, in the words of the support line (the run report, in English).
    std::string_view ReportText;
    // The name under which the language file's texts.json holds the message's words for a screen
    // reader (its "pictures" entry); empty for the marks.
    std::string_view SpokenText;
};

// Every row, one per code except None, in the order of the codes.
std::span<const ErrorCodeRow> ErrorCodeRows();

// The row of the code; null for None and for a number that is no code of the wizard's.
const ErrorCodeRow* FindErrorCodeRow(ErrorId code);

// The row of a code that the message dialog shows, as the system stands: where the wizard cannot
// switch the adapter itself (`adapterSwitchable` false: NetworkManager is out of reach), 10010 asks
// the user to switch it instead, with its own message, and OK only closes. Null for a code that the
// message dialog does not show (its picture stays as it was, OK only closes).
const ErrorCodeRow* FindMessageRow(ErrorId code, bool adapterSwitchable = true);

// "10030 (the router refused the administrator password)"; the number alone for a code without a row.
std::string ErrorCodeReportText(ErrorId code);

// The number, for tests' and logs' streams.
std::ostream& operator<<(std::ostream& stream, ErrorId code);
