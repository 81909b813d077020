#include "RouterState.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace routersim {

WanMode modeForConnectionType(const std::optional<QString>& wt) {
    return wt == u"0200"_s ? WanMode::Pppoe : WanMode::Dynamic;
}

void RouterState::applyCommand(QStringView path, const QueryList& parameters) {
    for (const auto& parameter : parameters) {
        const auto existing = std::find_if(m_settings.begin(), m_settings.end(), [&](const auto& setting) {
            return setting.first == parameter.first;
        });
        if (existing == m_settings.end()) {
            m_settings.append(parameter);
        } else {
            existing->second = parameter.second;
        }
    }
    if (path == u"/cgi-bin/prim") {
        m_internetConfigured = true;
        m_commandMode = modeForConnectionType(queryValue(parameters, u"Wt"));
    }
}

WanMode RouterState::shownMode(WanMode configured) const {
    if (configured == WanMode::Down || !m_commandMode) {
        return configured;
    }
    return *m_commandMode;
}

} // namespace routersim
