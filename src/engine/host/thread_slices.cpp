/*
 * Reads and sets the time slices of threads through Linux scheduling calls made by number. Each
 * change first reads the thread's present scheduling and writes it back with another run time, so
 * that the rest of it stays. Nothing is remembered here: a caller that wants its earlier slice
 * back must read it before asking for a new one. Where the calls are not defined, nothing changes
 * and the answers are zero or empty.
 */
#include "engine/host/thread_slices.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Engine {
namespace {

#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
/// What the system takes and gives for a thread's scheduling, in its first layout; for the ordinary class the run time
/// is the slice asked for, and none is the system's own.
struct SchedulingRequest {
    std::uint32_t size = sizeof(SchedulingRequest);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0;
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};
// The fields add up without padding: 4 + 4 + 8 + 4 + 4 + 3 * 8 = 48 bytes.
static_assert(sizeof(SchedulingRequest) == 48);

std::optional<SchedulingRequest> schedulingOf(int id) {
    SchedulingRequest request;
    if (syscall(SYS_sched_getattr, id, &request, sizeof request, 0) != 0)
        return std::nullopt;
    return request;
}

int ownId() {
    return static_cast<int>(syscall(SYS_gettid));
}

/// A slice of none is the system's own.
bool askForSlice(int id, std::chrono::microseconds slice) {
    // Read first because the call that sets replaces the nice value too: a fresh request would put
    // a thread's nice value back to 0.
    std::optional<SchedulingRequest> request = schedulingOf(id);
    if (!request || request->policy != SCHED_OTHER)
        return false;
    request->size = sizeof(SchedulingRequest);
    request->flags = 0;
    // The kernel counts in nanoseconds: a slice of 500 us goes in as 500000.
    request->runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(slice).count());
    return syscall(SYS_sched_setattr, id, &*request, 0) == 0;
}

// Linux keeps at most 15 characters of a thread's name, so a longer prefix matches none. A thread
// that has ended meanwhile gives an empty name.
std::string nameOf(const std::filesystem::path& thread) {
    std::ifstream file(thread / "comm");
    std::string name;
    std::getline(file, name);
    return name;
}
#endif

} // namespace

int askForShortSlices(std::string_view namePrefix, std::chrono::microseconds slice) {
#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
    const int self = ownId();
    int taken = askForSlice(self, slice) ? 1 : 0;
    // With an error code given, a directory that cannot be opened yields no entries rather than an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        int id = 0;
        try {
            id = std::stoi(entry.path().filename().string());
        } catch (const std::logic_error&) {
            continue;
        }
        // The calling thread is passed over, as it was asked and counted above whatever its name.
        if (id != self && nameOf(entry.path()).starts_with(namePrefix) && askForSlice(id, slice))
            ++taken;
    }
    return taken;
#else
    (void)namePrefix;
    (void)slice;
    return 0;
#endif
}

std::optional<std::chrono::microseconds> sliceOf(int id) {
#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
    const std::optional<SchedulingRequest> request = schedulingOf(id);
    if (!request || request->policy != SCHED_OTHER || request->runtime == 0)
        return std::nullopt;
    // Rounds down to whole microseconds: 2800500 ns gives 2800 us.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(request->runtime));
#else
    (void)id;
    return std::nullopt;
#endif
}

std::optional<std::chrono::microseconds> ownSlice() {
#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
    return sliceOf(ownId());
#else
    return std::nullopt;
#endif
}

void takeSlice(std::optional<std::chrono::microseconds> slice) {
#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
    askForSlice(ownId(), slice.value_or(std::chrono::microseconds(0)));
#else
    (void)slice;
#endif
}

} // namespace Engine
