#pragma once

#include <vector>

namespace ZuGameEngine {

/// An entry of a weighted list.
struct PortionInfo {
    int portion = 1;
};

/// A weighted entry that knows which draw values select it: those in [start, end).
struct ServerPortionInfo : PortionInfo {
    int start = 0;
    int end = 0;
};

namespace PortionInfoHelper {

/// Adds two weights; throws an `OverflowException` when the sum does not fit.
int addPortion(int total, int portion);

/// Lays the entries end to end from 0 and returns their total weight.
template <class Entry>
int generateMarkers(std::vector<Entry>& entries) {
    int total = 0;
    for (ServerPortionInfo& entry : entries) {
        entry.start = total;
        entry.end = total = addPortion(total, entry.portion);
    }
    return total;
}

} // namespace PortionInfoHelper

} // namespace ZuGameEngine
