#pragma once

#include <exception>
#include <utility>

// Runs an event handler; an error that leaves it ends only that handler and is shown in the standard
// error box, and the program goes on. Errors must not travel through the toolkit's event dispatch.
void ReportHandlerError(std::exception_ptr error);

template <typename Handler> auto Guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&... args) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            ReportHandlerError(std::current_exception());
        }
    };
}
