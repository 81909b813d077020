#pragma once

#include <QStringView>

// What OK does for a message, after the dialog has closed.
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

// One row of the table of error codes: the message picture of the language file, whether the password
// box and the link area of the password message are shown with it, and what OK does.
struct ErrorCodeRow {
    int Code;
    QStringView Picture;
    bool PasswordControls;
    MessageFollowUp FollowUp;
};

// The row of the code; null for a code without a row (its picture stays as it was, OK only closes).
// Where the wizard cannot switch the adapter itself (`adapterSwitchable` false: NetworkManager is out
// of reach), 10010 asks the user to switch it instead: its own message, and OK only closes.
const ErrorCodeRow* FindErrorCodeRow(int code, bool adapterSwitchable = true);

inline constexpr int WrongPasswordCode = 10030;
inline constexpr int ForgottenPasswordCode = 10050;
