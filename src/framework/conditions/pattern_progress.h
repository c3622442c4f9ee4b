#pragma once

#include "core/events/registration.h"
#include "core/observable/fwd.h"
#include "framework/namespaces.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ZuGameEngine {

/// A regular expression over whole keys, in which "*" stands for any run of characters.
class KeyPattern {
public:
    /// Throws an `ArgumentException` for a pattern that is no regular expression.
    explicit KeyPattern(const std::string& pattern);

    bool matches(const std::string& key) const;

private:
    class Compiled;
    std::shared_ptr<Compiled> compiled; // shared by all patterns of the same text
};

/// Live sums over the entries of one map whose keys match a pattern. A change wakes only the sums that its key
/// belongs to, oldest first, so hundreds of objectives cost a kill next to nothing.
class PatternSums {
public:
    explicit PatternSums(MapPtr<std::string, double> source);
    PatternSums(const PatternSums&) = delete;

    /// Always has a value: 0 when nothing matches. It is followed for as long as someone holds it.
    SingleSeqPtr<double> makeRegexProgress(const std::string& pattern);

private:
    struct Sum;
    struct Entry {
        double value = 0;
        std::vector<std::weak_ptr<Sum>> sums;
    };

    void onChanged(const std::string& key);

    MapPtr<std::string, double> source;
    std::unordered_map<std::string, Entry> entries; // never erased, as sums point into them
    std::vector<std::weak_ptr<Sum>> sums;
    Registration watch;
};

} // namespace ZuGameEngine
