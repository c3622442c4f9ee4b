/*
 * Turns the change events of one or more collections into a single line of text that tests compare
 * as a whole. Each watch subscribes three callbacks that write through note, and take hands the
 * text over and empties it.
 */
#pragma once

#include "core/events/registration.h"
#include "core/observable/change_events.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ZuEngine {

/// Writes down what collections announce: "+key:value", "-key:old" and "key:old>new", separated by spaces.
class ChangeLog {
public:
    ChangeLog() = default;
    template <class K, class V>
    explicit ChangeLog(ChangeEvents<K, V>& source) {
        watch(source);
    }

    template <class K, class V>
    void watch(ChangeEvents<K, V>& source, const std::string& label = {}) {
        const auto entry = [](const K& key, const V& value) { return text(key) + ":" + text(value); };
        // The callbacks outlive this call, so label and entry are copied in, while this ties them
        // to the log's address.
        tokens += source.subscribe([=, this](const K& key, const V& value) { note(label + "+" + entry(key, value)); },
                                   [=, this](const K& key, const V& old) { note(label + "-" + entry(key, old)); },
                                   [=, this](const K& key, const V& value, const V& old) {
                                       note(label + entry(key, old) + ">" + text(value));
                                   });
    }

    void note(const std::string& line) { lines += (lines.empty() ? "" : " ") + line; }

    /// Everything since the last call.
    std::string take() { return std::exchange(lines, {}); }

private:
    // Kept apart because gtest prints a char with quotes and its code, which would clutter the
    // entries.
    static std::string text(char value) { return {value}; }
    static std::string text(const std::string& value) { return value; }
    template <class A, class B>
    static std::string text(const std::pair<A, B>& pair) {
        // A pair is written without a separator, so b and 1 become b1.
        return text(pair.first) + text(pair.second);
    }
    template <class T>
    static std::string text(const T& value) {
        return testing::PrintToString(value);
    }

    std::string lines;
    RegistrationGroup tokens;
};

} // namespace ZuEngine
