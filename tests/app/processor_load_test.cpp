#include "app/processor_load.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>
#include <vector>

namespace Kelvo::Marchfall {
namespace {

/// Keeps a processor busy on a thread of the given name until it is told to stop.
class Spinner {
public:
    explicit Spinner(const char* name) {
        thread = std::thread([this, name] {
            pthread_setname_np(pthread_self(), name);
            named = true;
            while (!stopping)
                ;
        });
        while (!named)
            std::this_thread::yield();
    }
    ~Spinner() {
        stopping = true;
        thread.join();
    }

private:
    std::atomic<bool> named{false};
    std::atomic<bool> stopping{false};
    std::thread thread;
};

TEST(ProcessorLoad, CountsEachThreadByWhatItIsNamedAfterAndOnlySinceTheReadingBefore) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux keeps the counters read";
#endif
    ProcessorLoadReader reader;
    std::vector<std::byte> touched;
    {
        const Spinner driver("llvmpipe-0");
        const Spinner pictures("pictures");
        reader.sinceLast(); // what they ran before they were first seen belongs to no reading
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        touched.resize(std::size_t{8} << 20, std::byte{1}); // fresh pages, each faulted in as it is written
        const ProcessorLoad load = reader.sinceLast();
        EXPECT_GT(load.driverRunning, 10);
        EXPECT_GT(load.picturesRunning, 10);
        EXPECT_LT(load.othersRunning, 10);
        EXPECT_GE(load.driverWaiting, 0);
        EXPECT_GE(load.mainWaiting, 0);
        EXPECT_GE(load.machineStalled, 0);
        EXPECT_GT(load.faults, 100);
    }
    // The threads that ended are counted no more, and nothing moved much meanwhile.
    const ProcessorLoad after = reader.sinceLast();
    EXPECT_LT(after.driverRunning, 10);
    EXPECT_LT(after.picturesRunning, 10);
}

TEST(ProcessorLoad, TellsTheMainThreadsWorkFromItsSleep) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux keeps the counters read";
#endif
    ProcessorLoadReader reader;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until)
        ;
    const ProcessorLoad worked = reader.sinceLast();
    // What it waited for a processor meanwhile is not running, and a busy machine may take a good share of it.
    EXPECT_GT(worked.mainRunning, 50);
    EXPECT_LT(worked.mainRunning, 250);

    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(reader.sinceLast().mainRunning, 50);
}

TEST(ProcessorLoad, TellsTheFramesOwnFaultsFromTheWorkers) {
#ifndef __linux__
    GTEST_SKIP() << "only Linux keeps the counters read";
#endif
    constexpr std::size_t bytes = std::size_t{8} << 20; // 2,048 pages
    ProcessorLoadReader reader;
    std::vector<std::byte> onWorker;
    std::thread([&] {
        pthread_setname_np(pthread_self(), "pictures");
        onWorker.resize(bytes, std::byte{1});
    }).join();
    const ProcessorLoad worked = reader.sinceLast();
    EXPECT_GT(worked.workerFaults, 1000) << "a thread that ended before the reading still counts";
    EXPECT_LT(worked.faults, 1000);

    std::vector<std::byte> onMain(bytes, std::byte{1});
    const ProcessorLoad drew = reader.sinceLast();
    EXPECT_GT(drew.faults, 1000);
    EXPECT_LT(drew.workerFaults, 1000);
}

} // namespace
} // namespace Kelvo::Marchfall
