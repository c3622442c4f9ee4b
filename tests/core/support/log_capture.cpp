/*
 * Redirects the global loggers into string vectors for as long as a LogCapture lives.
 */
#include "core/support/log_capture.h"

#include "core/exception.h"
#include "core/log.h"

namespace ZuEngine {

LogCapture::LogCapture()
    : previous(std::make_unique<LogUtil::Loggers>(LogUtil::setLoggers({
          [this](std::string_view line) { messages.emplace_back(line); },
          [this](std::string_view line) { warnings.emplace_back(line); },
          [this](std::string_view line) { errors.emplace_back(line); },
          [this](const Exception& error) { exceptions.push_back(error.message()); },
      }))) {}

LogCapture::~LogCapture() {
    // Each capture puts back what it found, so nested ones must end in reverse order.
    LogUtil::setLoggers(std::move(*previous));
}

// Errors come first, then exceptions, not in the order logged; warnings are left out.
std::vector<std::string> LogCapture::problems() const {
    std::vector<std::string> all = errors;
    all.insert(all.end(), exceptions.begin(), exceptions.end());
    return all;
}

void LogCapture::clear() {
    for (auto* lines : {&messages, &warnings, &errors, &exceptions})
        lines->clear();
}

} // namespace ZuEngine
