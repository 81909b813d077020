#pragma once

#include "HttpRequest.h"
#include "Options.h"

#include <QStringView>
#include <optional>

// What the router's commands have set: the settings they carried and the Internet connection the
// router shows after them. No I/O here.

namespace routersim {

class RouterState {
public:
    // Applies /cgi-bin/prim, /cgi-bin/wlap or /cgi-bin/rebo with its decoded parameters: each
    // parameter becomes a setting (a later value replaces an earlier one of the same name).
    void ApplyCommand(QStringView path, const QueryList& parameters);

    // The connection shown on the state page, for the mode the options give: a link that is down
    // stays down; otherwise the last Internet settings command decides, if there was one.
    WanMode ShownMode(WanMode configured) const;

    // True once an Internet settings command (/cgi-bin/prim) was applied.
    bool InternetConfigured() const { return internetConfigured_; }

    // The options changed the detected connection: it counts again until the next command.
    void ForgetCommandMode() { commandMode_.reset(); }

    // Every setting the commands carried, in the order they were first set.
    const QueryList& Settings() const { return settings_; }

private:
    bool internetConfigured_ = false;
    std::optional<WanMode> commandMode_;
    QueryList settings_;
};

// The connection an Internet settings command selects with its "Wt" value.
WanMode ModeForConnectionType(const std::optional<QString>& wt);

} // namespace routersim
