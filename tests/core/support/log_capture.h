#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ZuEngine {

namespace LogUtil {
struct Loggers;
}

/// Collects the log, instead of printing it, for as long as it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The errors followed by the exceptions: `EXPECT_THAT(log.problems(), IsEmpty())`.
    std::vector<std::string> problems() const;
    void clear();

    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<std::string> exceptions; ///< the message of each

private:
    std::unique_ptr<LogUtil::Loggers> previous;
};

} // namespace ZuEngine
