#pragma once

#include "platform/namespaces.h"

#include <memory>
#include <optional>
#include <string>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Platform {

/// A small private file of the data folder that is replaced whole, such as the account's session, written on a worker:
/// making a file last waits for the disk, which another program's flush can hold up for a second. One write is under
/// way at a time and only the newest text is written after it, so that the newest lands last; each goes to a temporary
/// file that replaces the old one at its end, so that a crash mid-write leaves the one before.
///
/// Every `SessionFile` of one path shares what waits to be written, also with one made after another has ended, so
/// that a read, in this process, always sees the newest text, from memory while its write is pending. A write that
/// fails is logged and its text kept in memory; it is written again at a pause, at the game's end or by the next write.
/// A pause and the game's end wait until the file is written, as no frame may follow them.
class SessionFile {
public:
    /// Without a path the file is never written nor read.
    explicit SessionFile(const std::string& path);
    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;
    ~SessionFile();

    /// The newest text written or removed, or what the file holds; nothing for a file that does not exist. Throws
    /// when the file cannot be read.
    std::optional<std::string> read() const;
    /// Starts writing `text` away from the frame.
    void write(std::string text);
    /// Starts removing the file away from the frame.
    void remove();
    /// Blocks until the newest text is written, and writes here one whose write has failed.
    void flush();

private:
    struct State;
    static std::shared_ptr<State> stateOf(const std::string& path);
    static void writeAll(State& state);
    void request(std::optional<std::string> text);

    std::shared_ptr<State> state; // shared with the worker that writes it; null without a path
    /// By pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> pauseWatch;
    std::unique_ptr<Registration> quitWatch;
};

} // namespace Kelvo::Platform
