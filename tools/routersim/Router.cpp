/*
 * Decides the answer to one request without sending it. Respond checks the credentials, then
 * whether the request arrived whole, then the faults, the sign-in and the method, and only then
 * lets PageFor choose a page. Commands change `state` inside PageFor, so a request turned away
 * earlier has no effect on it.
 */
#include "Router.h"

#include "Pages.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

bool IsCommand(QStringView path) {
    return path == u"/cgi-bin/prim" || path == u"/cgi-bin/wlap" || path == u"/cgi-bin/rebo";
}

// The page for an authenticated GET, and its status.
std::pair<int, QByteArray> PageFor(const HttpRequest& request, const Settings& settings, RouterState& state) {
    const QString& path = request.Path;
    if (path == u"/") {
        return {200, StartPage()};
    }
    if (path == u"/brevant.htm") {
        const std::optional<QString> rf = QueryValue(request.Query, u"rf");
        const WanMode mode = state.ShownMode(settings.Mode);
        if (rf == u"0004"_s) {
            return {200, StatePage(mode)};
        }
        if (rf == u"0020"_s) {
            const bool configured = state.InternetConfigured();
            const QString none = u"0.0.0.0"_s;
            // A router that names no address of its own names none before the settings either.
            const QString address = settings.WanAddress.isEmpty() ? QString() : none;
            return {200, NetworkPage(WanModeRowOf(mode).ConnectionType.toString(),
                                     configured ? settings.WanAddress : address,
                                     configured ? settings.WanGateway : none,
                                     configured ? settings.WanDns : none)};
        }
        return {404, ErrorPage(404)};
    }
    if (path == u"/sysinfo.htm") {
        return {200, SysinfoPage(settings.Channels)};
    }
    if (IsCommand(path)) {
        // The command takes effect while the page is built, so an oversized body or garbled status
        // line does not undo it.
        state.ApplyCommand(path, request.Query);
        return {200, CommandPage(path)};
    }
    return {404, ErrorPage(404)};
}

} // namespace

Answer Respond(const HttpRequest& request, const Settings& settings, RouterState& state) {
    Answer answer;
    // Done before anything can return, so that Auth is filled in for broken and hanging requests
    // too.
    answer.Auth = CheckCredentials(request.Authorization, settings.Password);

    if (request.State != ReadState::Complete) {
        answer.Status = request.State == ReadState::Incomplete ? 408 : 400;
        answer.Bytes = HttpResponse(answer.Status, ErrorPage(answer.Status));
        return answer;
    }

    const ActiveFaults faults = FaultsFor(settings.Faults, request.Path);
    // Leaves before PageFor, so a command in a hanging request is not carried out; Status stays 0.
    if (faults.Hang) {
        answer.Hang = true;
        return answer;
    }
    answer.DelayMs = faults.DelayMs.value_or(0);

    // A router whose clock was never set ends every page with its firmware line.
    const QByteArray footer = settings.UnsetClock ? UnsetClockFooter() : QByteArray();
    QByteArray body;
    // The fault forces a 401 even for a correct password; Auth still says Accepted.
    if (faults.Unauthorized || answer.Auth != AuthResult::Accepted) {
        answer.Status = 401;
        body = ErrorPage(401) + footer;
    } else if (request.Method != u"GET") {
        answer.Status = 405;
        body = ErrorPage(405) + footer;
    } else {
        std::tie(answer.Status, body) = PageFor(request, settings, state);
        body += footer;
        // Set before the oversized fault can change the status, so it rests on the page's own
        // result.
        answer.Restart = answer.Status == 200 && request.Path == u"/cgi-bin/rebo";
        if (faults.OversizedBytes) {
            // An oversized answer is a 200 even for an unknown page. The footer is already in the
            // body, so the final size is exact.
            answer.Status = 200;
            body = BodyOfSize(body, *faults.OversizedBytes);
        }
    }
    answer.Bytes = HttpResponse(
        answer.Status, body, {.GarbageStatus = faults.GarbageStatus, .UnsetClockDate = settings.UnsetClock});
    return answer;
}

} // namespace routersim
