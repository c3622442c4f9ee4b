#pragma once

#include "engine/namespaces.h"

#include <cstdint>
#include <exception>
#include <future>
#include <map>
#include <string>
#include <variant>

namespace ZuEngine {
class Registration;
}

namespace Engine {

/// Small settings of this device, kept in the data folder. Changes are written by `save`, and at the latest in the next
/// frame, on a pause, or when the game ends. A save hands the file's new text to a thread of its own, as making a file
/// last waits for the disk, which another program's flush can hold up for a second; one write is under way at a time,
/// so that the newest text lands last, and what changes meanwhile is written once it has ended. A pause and the end of
/// the game write at once and wait for it, as no frame may follow them. A key that holds another type reads as the
/// fallback. A file that reads but is damaged is set aside under a numbered name; one that cannot be read is left
/// alone, and not written this run.
class PreferenceStore {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static PreferenceStore& instance();
    static bool hasInstance();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    PreferenceStore();
    ~PreferenceStore();

    bool hasKey(const std::string& key) const { return values.contains(key); }
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;

    void setInt(const std::string& key, int value) { set(key, value); }
    void setFloat(const std::string& key, float value) { set(key, value); }
    void setString(const std::string& key, const std::string& value) { set(key, value); }
    void deleteKey(const std::string& key);
    void deleteAll();

    /// Starts writing the changes away from the frame. A failure is logged when the write has ended; the changes are
    /// then written with the next save.
    void save();
    /// Writes the changes and waits until they are written, after a write that is under way.
    void flush();
    /// Blocks until a write that a save started has ended; its end is taken in by the next frame. Does nothing without
    /// a store. In virtual time the disk is never slow.
    static void waitUntilWritten();

private:
    using Value = std::variant<int, float, std::string>;
    /// Far more than a few hundred settings take.
    static constexpr std::uint64_t maxFileBytes = 1 << 20;

    void load();
    void set(const std::string& key, Value value);
    void markChanged();
    std::string text() const;
    /// Takes in the end of the write under way, if it has ended, or waits for it.
    void finishWrite(bool waiting);
    template <class T>
    T get(const std::string& key, const T& fallback) const;

    std::string file;
    std::map<std::string, Value> values;
    bool unsaved = false;
    bool saveIsDue = false;
    bool isFileKept = false;                 // it could not be read, so writing it would lose what it holds
    std::future<std::exception_ptr> writing; // valid while a write is under way: it answers what the write threw
    std::unique_ptr<Registration> frameWatch;
    std::unique_ptr<Registration> pauseWatch;
};

} // namespace Engine
