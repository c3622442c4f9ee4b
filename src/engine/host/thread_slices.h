#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace Engine {

/// Asks the system's scheduler to give the calling thread, and every thread of the process whose name starts with
/// `namePrefix`, time on a processor in slices of `slice`: a thread with short slices that wakes up takes a processor
/// from one with longer ones rather than waiting for the end of its slice, while over a longer time it gets no more
/// than its fair share. For threads that each wake for a few milliseconds of every frame and that the frame waits for.
/// Threads of another scheduling class are left alone, as is everything where the system has no such request. Gives
/// how many threads took it.
int askForShortSlices(std::string_view namePrefix, std::chrono::microseconds slice);

/// The slice that the system gives the thread `id` (as the system numbers threads), where it tells.
std::optional<std::chrono::microseconds> sliceOf(int id);

/// The slice that the calling thread asked for, empty where it asked for none or the system does not tell.
std::optional<std::chrono::microseconds> ownSlice();

/// Gives the calling thread `slice` again, or the system's own where that is empty: for a thread that takes short
/// slices only for a while, and whose earlier slice `ownSlice` told.
void takeSlice(std::optional<std::chrono::microseconds> slice);

} // namespace Engine
