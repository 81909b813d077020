#pragma once

#include <functional>

// What the message dialog's OK can run on the main window once it has closed: the page handlers that
// repeat a failed step. The main window provides them when the dialogs are created; the dialog knows
// nothing else of it. A follow-up left empty is skipped.
struct MessageFollowUps {
    std::function<void()> InstallDeviceNextBtnIBClick;
    // Brings the Internet Setting page to the front.
    std::function<void()> ShowInternetSettingPage;
    std::function<void()> InternetSettingBackBtnIBClick;
    std::function<void()> NetworkStatusNextBtnIBClick;
    // Shows the message dialog for the session's ErrorCode again, as a failing step does (with the
    // report of --report).
    std::function<void()> ShowMessageDialog;
};
