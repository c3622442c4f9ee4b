#pragma once

#include "game/info/namespaces.h"

#include <cstdint>
#include <memory>

namespace Kelvo::Marchfall {

/// What the program's threads did with the processors between two readings, for telling a frame that the graphics
/// driver drew slowly because it had more to do from one in which its threads waited for a processor, and whether
/// the program's own other threads or fresh memory were what they waited for.
struct ProcessorLoad {
    double driverRunning = 0;      ///< milliseconds that the threads of a driver that draws on the processor ran
    double driverWaiting = 0;      ///< milliseconds in which they were ready to run and waited for a processor
    double mainWaiting = 0;        ///< the same of the main thread
    double mainRunning = 0;        ///< milliseconds that the main thread ran
    double picturesRunning = 0;    ///< milliseconds that the picture workers ran
    double othersRunning = 0;      ///< milliseconds that the program's other threads (sound, saving) ran
    double machineStalled = 0;     ///< milliseconds in which some thread on the machine waited for a processor
    std::int64_t faults = 0;       ///< page faults of the frame's own threads: the main one and the driver's
    std::int64_t workerFaults = 0; ///< those of the program's other threads, the picture workers' among them
};

/// Reads the scheduler's counters of each thread of the program, where the system keeps them; elsewhere every reading
/// is zero. Each reading costs a few dozen microseconds, so it is only made while the frame times are written.
class ProcessorLoadReader {
public:
    ProcessorLoadReader();
    ~ProcessorLoadReader(); // where the state is known

    /// What happened since the reading before, or since it was made.
    ProcessorLoad sinceLast();

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace Kelvo::Marchfall
