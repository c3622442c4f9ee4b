#include "core/log.h"

#include <cstdio>
#include <mutex>

namespace ZuEngine::LogUtil {
namespace {

void writeToConsole(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Log {
    std::recursive_mutex mutex; // a sink may log
    Loggers sinks{writeToConsole, writeToConsole, writeToConsole,
                  [](const Exception& error) { writeToConsole(error.message()); }};
};

Log& theLog() {
    static Log& log = *new Log; // never destroyed, so that destructors can log until the process ends
    return log;
}

template <typename Sink, typename Entry>
void write(Sink Loggers::*which, const Entry& entry) {
    const std::scoped_lock lock(theLog().mutex);
    if (const Sink& sink = theLog().sinks.*which)
        sink(entry);
}

} // namespace

Loggers setLoggers(Loggers loggers) {
    const std::scoped_lock lock(theLog().mutex);
    return std::exchange(theLog().sinks, std::move(loggers));
}

void log(std::string_view message) {
    write(&Loggers::logger, message);
}

void logLine(std::string_view message) {
    log(message);
}

void logWarning(std::string_view message) {
    write(&Loggers::warningLogger, message);
}

void logError(std::string_view message) {
    write(&Loggers::errorLogger, message);
}

void logException(const Exception& error) {
    write(&Loggers::exceptionLogger, error);
}

void logException(const ErrorPtr& error) {
    logException(*error);
}

} // namespace ZuEngine::LogUtil
