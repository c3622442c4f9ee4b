#include "app/processor_load.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace Kelvo::Marchfall {
namespace {

/// What the driver that draws on the processor names its drawing threads after.
constexpr std::string_view driverThreadName = "llvmpipe";

/// What the picture workers name their threads.
constexpr std::string_view picturesThreadName = "pictures";

enum class ThreadKind { main, driver, pictures, other };

#ifdef __linux__
/// Reads a small file of the system's from its start into `buffer`, giving what it holds.
std::string_view readFrom(int file, char* buffer, std::size_t size) {
    const ssize_t read = pread(file, buffer, size - 1, 0);
    return read > 0 ? std::string_view(buffer, std::size_t(read)) : std::string_view();
}

/// The first `count` numbers of a line such as "104495316 2911179 196".
template <std::size_t count>
bool numbersOf(std::string_view text, std::array<std::int64_t, count>& numbers) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::int64_t& number : numbers) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc())
            return false;
        at = next;
    }
    return true;
}
#endif

} // namespace

struct ProcessorLoadReader::State {
#ifdef __linux__
    struct Thread {
        int file = -1;       ///< of its scheduler's counters
        int faultsFile = -1; ///< of its status, which counts its page faults
        ThreadKind kind = ThreadKind::other;
        std::int64_t running = 0; ///< nanoseconds, at the last reading
        std::int64_t waiting = 0;
        std::int64_t faults = 0;
        bool isSeen = false;
    };

    State() : process(getpid()), pressure(open("/proc/pressure/cpu", O_RDONLY | O_CLOEXEC)) {}

    ~State() {
        for (auto& [id, thread] : threads)
            closeFiles(thread);
        if (pressure >= 0)
            close(pressure);
    }

    /// Opens the counters of the threads that started since the reading before, and closes those of the threads that
    /// ended.
    void findThreads() {
        for (auto& [id, thread] : threads)
            thread.isSeen = false;
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (const dirent* entry = readdir(tasks)) {
                int id = 0;
                const std::string_view name(entry->d_name);
                if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc() || id <= 0)
                    continue;
                const auto [found, isNew] = threads.try_emplace(id);
                found->second.isSeen = true;
                if (isNew)
                    startWatching(id, found->second);
            }
            closedir(tasks);
        }
        std::erase_if(threads, [](auto& entry) {
            if (entry.second.isSeen)
                return false;
            closeFiles(entry.second);
            return true;
        });
    }

    void startWatching(int id, Thread& thread) {
        const std::string folder = "/proc/self/task/" + std::to_string(id) + "/";
        thread.file = open((folder + "schedstat").c_str(), O_RDONLY | O_CLOEXEC);
        if (id == process) {
            thread.kind = ThreadKind::main;
        } else if (const int comm = open((folder + "comm").c_str(), O_RDONLY | O_CLOEXEC); comm >= 0) {
            char buffer[32];
            const std::string_view name = readFrom(comm, buffer, sizeof buffer);
            if (name.starts_with(driverThreadName))
                thread.kind = ThreadKind::driver;
            else if (name.starts_with(picturesThreadName))
                thread.kind = ThreadKind::pictures;
            close(comm);
        }
        // The faults of the others are told apart from the whole program's, without reading theirs.
        if (thread.kind == ThreadKind::main || thread.kind == ThreadKind::driver)
            thread.faultsFile = open((folder + "stat").c_str(), O_RDONLY | O_CLOEXEC);
        // What it ran before it was first seen belongs to no frame that it is counted in.
        read(thread);
        readFaults(thread);
    }

    static void closeFiles(const Thread& thread) {
        close(thread.file);
        if (thread.faultsFile >= 0)
            close(thread.faultsFile);
    }

    /// Brings the thread's counters up to date, giving how far they moved, in nanoseconds.
    std::array<std::int64_t, 2> read(Thread& thread) {
        char buffer[96];
        std::array<std::int64_t, 3> numbers{};
        if (thread.file < 0 || !numbersOf(readFrom(thread.file, buffer, sizeof buffer), numbers))
            return {0, 0};
        const std::array<std::int64_t, 2> moved{numbers[0] - thread.running, numbers[1] - thread.waiting};
        thread.running = numbers[0];
        thread.waiting = numbers[1];
        return moved;
    }

    /// Brings the thread's count of page faults up to date, giving how far it moved: those on fresh memory and those
    /// that waited for a file, the tenth and twelfth fields of its status line. Its name, the second field, is in
    /// brackets and may hold spaces and brackets itself, so the fields are counted from the last closing one.
    std::int64_t readFaults(Thread& thread) {
        if (thread.faultsFile < 0)
            return 0;
        char buffer[512];
        const std::string_view text = readFrom(thread.faultsFile, buffer, sizeof buffer);
        const std::size_t nameEnd = text.rfind(')');
        if (nameEnd == std::string_view::npos)
            return 0;
        // After the name: state, parent, group, session, terminal, its group, flags, then the faults.
        std::string_view rest = text.substr(nameEnd + 1);
        for (int skipped = 0; skipped < 7 && !rest.empty(); ++skipped) {
            const std::size_t space = rest.find(' ', 1);
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space);
        }
        std::array<std::int64_t, 4> numbers{}; // minor, children's minor, major, children's major
        if (!numbersOf(rest, numbers))
            return 0;
        const std::int64_t faults = numbers[0] + numbers[2];
        return faults - std::exchange(thread.faults, faults);
    }

    /// The microseconds in which some thread on the machine waited for a processor, in all.
    std::int64_t stalledMicroseconds() {
        char buffer[160];
        const std::string_view text = readFrom(pressure, buffer, sizeof buffer);
        const std::size_t total = text.find("total=");
        std::int64_t microseconds = 0;
        if (total != std::string_view::npos)
            std::from_chars(text.data() + total + 6, text.data() + text.size(), microseconds);
        return microseconds;
    }

    static std::int64_t faultsSoFar() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    int process;
    int pressure;
    std::unordered_map<int, Thread> threads;
    std::int64_t stalled = 0;
    std::int64_t faults = 0;
#endif
};

ProcessorLoadReader::ProcessorLoadReader() : state(std::make_unique<State>()) {
    sinceLast();
}

ProcessorLoadReader::~ProcessorLoadReader() = default;

ProcessorLoad ProcessorLoadReader::sinceLast() {
    ProcessorLoad load;
#ifdef __linux__
    constexpr double perMillisecond = 1e6;
    state->findThreads();
    for (auto& [id, thread] : state->threads) {
        const auto [running, waiting] = state->read(thread);
        if (thread.kind == ThreadKind::main || thread.kind == ThreadKind::driver)
            load.faults += state->readFaults(thread);
        switch (thread.kind) {
        case ThreadKind::main:
            load.mainRunning += double(running) / perMillisecond;
            load.mainWaiting += double(waiting) / perMillisecond;
            break;
        case ThreadKind::driver:
            load.driverRunning += double(running) / perMillisecond;
            load.driverWaiting += double(waiting) / perMillisecond;
            break;
        case ThreadKind::pictures: load.picturesRunning += double(running) / perMillisecond; break;
        case ThreadKind::other: load.othersRunning += double(running) / perMillisecond; break;
        }
    }
    const std::int64_t stalled = state->stalledMicroseconds();
    load.machineStalled = double(stalled - std::exchange(state->stalled, stalled)) / 1e3;
    // The workers' are what the whole program took less the frame's threads', which also counts those of threads
    // that ended since the reading before.
    const std::int64_t faults = State::faultsSoFar();
    load.workerFaults = std::max<std::int64_t>(faults - std::exchange(state->faults, faults) - load.faults, 0);
#endif
    return load;
}

} // namespace Kelvo::Marchfall
