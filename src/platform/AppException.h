#pragma once

// The application-wide exception hook of the library's windows. Qt has no hook for exceptions
// that escape an event handler, so every handler of a library window runs its body through
// guard(): a SilentAbort passes quietly, every other exception goes to the installed handler
// (the error window's Translate, installed when the host attaches), or, when none is
// installed, to the default handler (the library's, while it is loaded), and only when there
// is neither to stderr.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace fluxo::platform {

// The toolkit's silent abort: stops a handler without any message.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Handler of escaped exceptions: sender (may be null) and the message text.
using ExceptionHandler = std::function<void(QObject* sender, const QString& message)>;

void setExceptionHandler(ExceptionHandler handler);
bool hasExceptionHandler();

// The handler used while none is installed (an empty function removes it).
void setDefaultExceptionHandler(ExceptionHandler handler);

// Delivers one escaped exception to the installed handler (never throws).
void handleException(QObject* sender, const std::exception& e);

// Runs fn; catches everything it throws and delivers it as above. Returns true when fn ended
// normally.
bool guard(QObject* sender, const std::function<void()>& fn);

}  // namespace fluxo::platform
