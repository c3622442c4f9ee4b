#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ZuEngine {
class Exception;
class ErrorPtr;
} // namespace ZuEngine

/// The one way into the log: four replaceable sinks, which write to the console until others are installed.
/// Any thread may log; the sinks are called one at a time.
namespace ZuEngine::LogUtil {

using Logger = std::function<void(std::string_view)>;
using ExceptionLogger = std::function<void(const Exception&)>;

struct Loggers {
    Logger logger;
    Logger warningLogger;
    Logger errorLogger;
    ExceptionLogger exceptionLogger;
};

/// Replaces all four sinks and returns the previous ones. An empty sink discards its messages.
Loggers setLoggers(Loggers loggers);

/// The message as a terminal shows it: without the tags of rich text, such as `<color=red>` and `</color>`, that
/// messages written for the in-game console carry.
std::string plainText(std::string_view message);

void log(std::string_view message);
void logLine(std::string_view message);
void logWarning(std::string_view message);
void logError(std::string_view message);
void logException(const Exception& error);
void logException(const ErrorPtr& error);
/// Logs the error that the enclosing `catch` handles.
void logCurrentException();

/// Runs `action`, logging whatever it throws instead of passing it on. Tells whether it ran to its end.
template <typename Action>
bool logFailures(Action&& action) {
    try {
        action();
        return true;
    } catch (...) {
        logCurrentException();
        return false;
    }
}

} // namespace ZuEngine::LogUtil
