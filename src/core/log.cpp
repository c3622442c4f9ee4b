/*
 * Passes messages and exceptions to four replaceable sinks kept in one process-wide Log. The
 * public functions choose a sink by member pointer, and write calls it under the mutex that
 * setLoggers also takes. The initial sinks print to stdout through plainText, which removes rich
 * text tags.
 */
#include "core/log.h"

#include "core/error_ptr.h"
#include "core/exception.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

namespace ZuEngine::LogUtil {
namespace {

/// Rich text's tags, as `<name>`, `<name=value>` or `</name>`.
constexpr std::array<std::string_view, 8> richTextTags{"color", "b", "i", "u", "s", "size", "sprite", "mark"};

void writeToConsole(std::string_view message) {
    const std::string line = plainText(message);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per message, so that lines already logged are not lost in the buffer if the process
    // dies.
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
    // Held during the sink's call too, so a slow sink makes other threads wait.
    const std::scoped_lock lock(theLog().mutex);
    if (const Sink& sink = theLog().sinks.*which)
        sink(entry);
}

} // namespace

std::string plainText(std::string_view message) {
    std::string plain;
    plain.reserve(message.size());
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t end = message[at] == '<' ? message.find('>', at) : std::string_view::npos;
        if (end != std::string_view::npos) {
            std::string_view tag = message.substr(at + 1, end - at - 1);
            if (tag.starts_with('/'))
                tag.remove_prefix(1);
            // Cuts the name at the first equals sign or space: color=red gives color. With
            // neither, both searches return npos and the whole tag stays.
            tag = tag.substr(0, std::min(tag.find('='), tag.find(' ')));
            if (std::ranges::find(richTextTags, tag) != richTextTags.end()) {
                at = end + 1;
                continue;
            }
        }
        // Copies just one character, even when a bracket opened something unknown, so a real tag
        // further on is still found. In x < y > z the name is empty and the text stays whole.
        plain += message[at++];
    }
    return plain;
}

Loggers setLoggers(Loggers loggers) {
    // Waits for a sink running on another thread, so once this returns no other thread is still
    // inside the old sinks.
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

void logCurrentException() {
    logException(currentError());
}

} // namespace ZuEngine::LogUtil
