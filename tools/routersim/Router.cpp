#include "Router.h"

#include "Pages.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

bool isCommand(QStringView path) {
    return path == u"/cgi-bin/prim" || path == u"/cgi-bin/wlap" || path == u"/cgi-bin/rebo";
}

// The page for an authenticated GET, and its status.
std::pair<int, QByteArray> pageFor(const HttpRequest& request, const Settings& settings, RouterState& state) {
    const QString& path = request.path;
    if (path == u"/") {
        return {200, startPage()};
    }
    if (path == u"/brevant.htm") {
        const std::optional<QString> rf = queryValue(request.query, u"rf");
        const WanMode mode = state.shownMode(settings.wanMode);
        if (rf == u"0004"_s) {
            return {200, statePage(mode)};
        }
        if (rf == u"0020"_s) {
            const bool configured = state.internetConfigured();
            const QString none = u"0.0.0.0"_s;
            return {200, networkPage(wanModeRow(mode).connectionType.toString(),
                                     configured ? settings.wanGateway : none,
                                     configured ? settings.wanDns : none)};
        }
        return {404, errorPage(404)};
    }
    if (path == u"/sysinfo.htm") {
        return {200, sysinfoPage(settings.channels)};
    }
    if (isCommand(path)) {
        state.applyCommand(path, request.query);
        return {200, commandPage(path)};
    }
    return {404, errorPage(404)};
}

} // namespace

Answer respond(const HttpRequest& request, const Settings& settings, RouterState& state) {
    Answer answer;
    answer.auth = checkCredentials(request.authorization, settings.password);

    if (request.state != ReadState::Complete) {
        answer.status = request.state == ReadState::Incomplete ? 408 : 400;
        answer.bytes = httpResponse(answer.status, errorPage(answer.status));
        return answer;
    }

    const ActiveFaults faults = activeFaults(settings.faults, request.path);
    if (faults.hang) {
        answer.hang = true;
        return answer;
    }
    answer.delayMs = faults.delayMs.value_or(0);

    QByteArray body;
    if (faults.unauthorized || answer.auth != AuthResult::Accepted) {
        answer.status = 401;
        body = errorPage(401);
    } else if (request.method != u"GET") {
        answer.status = 405;
        body = errorPage(405);
    } else {
        std::tie(answer.status, body) = pageFor(request, settings, state);
        answer.restart = answer.status == 200 && request.path == u"/cgi-bin/rebo";
        if (faults.oversizedBytes) {
            answer.status = 200;
            body = bodyOfSize(body, *faults.oversizedBytes);
        }
    }
    answer.bytes = httpResponse(answer.status, body, {.garbageStatus = faults.garbageStatus});
    return answer;
}

} // namespace routersim
