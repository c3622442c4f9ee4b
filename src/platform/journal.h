#pragma once

#include "core/json/json.h"
#include "platform/namespaces.h"

#include <functional>
#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Platform {

/// A file of JSON lines in the data folder, which stands in for an outside service. When it is full it replaces
/// "<name>.old" and starts afresh, so the two never take much more than twice the limit.
///
/// Entries are written on a worker, as replacing the old file waits for the disk, which another program's flush can
/// hold up for a second: one write is under way at a time, and it takes the entries in the order in which they came.
/// A pause and the journal's end wait until they are written, as no frame may follow them.
class Journal {
public:
    explicit Journal(std::string fileName, std::uint64_t maxBytes = std::uint64_t{256} * 1024);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    /// Adds the time, and starts writing the entry away from the frame. An entry that cannot be written is dropped,
    /// with a warning.
    void append(JsonObject entry) const;
    /// The same for an entry that `make` puts together on the worker, in its turn: what the entry says of the moment
    /// is read now and held by `make`, which touches nothing of the game. The time is the time of this call.
    void append(std::function<JsonObject()> make) const;
    /// Blocks until the entries appended so far are written.
    void flush() const;

private:
    struct Queue;
    static void writeAll(Queue& queue, std::uint64_t maxBytes);

    std::string fileName;
    std::uint64_t maxBytes;
    std::shared_ptr<Queue> queue; // shared with the worker that writes it
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<Registration> pauseWatch;
};

} // namespace Kelvo::Platform
