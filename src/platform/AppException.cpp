/*
 * Turns exceptions that escape a callback into messages for one of two replaceable, process-wide
 * handlers. guard reports a throw as false and passes it to handleException, which prefers the
 * installed handler over the default one and falls back to stderr.
 */
#include "platform/AppException.h"

#include <cstdio>

namespace fluxo::platform {

namespace {
// A function-local static is built on first use, so a handler can be set even during static
// initialisation.
ExceptionHandler& installed() {
    static ExceptionHandler h;
    return h;
}
ExceptionHandler& byDefault() {
    static ExceptionHandler h;
    return h;
}
}  // namespace

void setExceptionHandler(ExceptionHandler handler) { installed() = std::move(handler); }
bool hasExceptionHandler() { return bool(installed()); }
void setDefaultExceptionHandler(ExceptionHandler handler) {
    byDefault() = std::move(handler);
}

void handleException(QObject* sender, const std::exception& e) {
    if (dynamic_cast<const SilentAbort*>(&e)) return;
    const QString message = QString::fromUtf8(e.what());
    try {
        if (const ExceptionHandler& h = installed() ? installed() : byDefault()) {
            h(sender, message);
            return;
        }
    } catch (const std::exception& inner) {
        std::fprintf(stderr, "fluxo: %s\n(while handling: %s)\n", inner.what(), e.what());
        return;
    } catch (...) {
    }
    // Reached when neither handler is set, or when one threw something not derived from
    // std::exception.
    std::fprintf(stderr, "fluxo: %s\n", e.what());
}

bool guard(QObject* sender, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        handleException(sender, e);
    } catch (...) {
        handleException(sender, std::runtime_error("unknown error"));
    }
    return false;
}

}  // namespace fluxo::platform
