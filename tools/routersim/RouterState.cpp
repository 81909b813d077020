/*
 * Remembers what command requests have set and derives the connection mode to show from it.
 */
#include "RouterState.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace routersim {

WanMode ModeForConnectionType(const std::optional<QString>& wt) {
    // A missing Wt compares unequal and so gives Dynamic.
    return wt == u"0200"_s ? WanMode::Pppoe : WanMode::Dynamic;
}

void RouterState::ApplyCommand(QStringView path, const QueryList& parameters) {
    for (const auto& parameter : parameters) {
        // A repeated name overwrites its earlier value, so settings_ holds one entry per name.
        const auto existing = std::find_if(settings_.begin(), settings_.end(), [&](const auto& setting) {
            return setting.first == parameter.first;
        });
        if (existing == settings_.end()) {
            settings_.append(parameter);
        } else {
            existing->second = parameter.second;
        }
    }
    if (path == u"/cgi-bin/prim") {
        internetConfigured_ = true;
        commandMode_ = ModeForConnectionType(QueryValue(parameters, u"Wt"));
    }
}

WanMode RouterState::ShownMode(WanMode configured) const {
    // Down hides the mode chosen by a command; otherwise that mode replaces the configured one.
    if (configured == WanMode::Down || !commandMode_) {
        return configured;
    }
    return *commandMode_;
}

} // namespace routersim
