/*
 * Keeps typed settings in a map and mirrors them to a JSON file in the data folder. A change marks
 * the store, and the frame watch then has save pass a copy of the text to a worker thread, whose
 * result finishWrite collects on a later frame. `unsaved` says that the file lags behind the map,
 * `saveIsDue` that a frame should start a write. Both save and flush call finishWrite first, so
 * that two writes never overlap.
 */
#include "engine/device/preference_store.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/exception.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/device/device.h"

#include <chrono>
#include <system_error>

// The file holds three JSON objects, "ints", "floats" and "strings", so that a whole float stays a float.

namespace Engine {

// The path is fixed here, so the data folder has to be opened before the store is first used.
PreferenceStore::PreferenceStore() : file(Paths::join(Device::instance().dataFolder(), "preferences.json")) {
    load();
    Application& application = Application::instance();
    frameWatch = std::make_unique<Registration>(application.addSystem(Phase::Queue, [this] {
        // Collected first, so that the save below can start at once if the previous write has
        // ended. A failed write sets `unsaved` but not `saveIsDue`, so it is not tried again every
        // frame.
        finishWrite(false);
        if (saveIsDue)
            save();
    }));
    pauseWatch = std::make_unique<Registration>(application.onPause().subscribe([this](bool) { flush(); }));
}

PreferenceStore::~PreferenceStore() {
    flush();
}

template <class T>
T PreferenceStore::get(const std::string& key, const T& fallback) const {
    const auto found = values.find(key);
    // The type must match exactly: an int 3 read through getFloat gives the fallback, not 3.0.
    const T* value = found == values.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? *value : fallback;
}

int PreferenceStore::getInt(const std::string& key, int fallback) const {
    return get(key, fallback);
}

float PreferenceStore::getFloat(const std::string& key, float fallback) const {
    return get(key, fallback);
}

std::string PreferenceStore::getString(const std::string& key, const std::string& fallback) const {
    return get(key, fallback);
}

void PreferenceStore::set(const std::string& key, Value value) {
    // An existing entry is left alone here and replaced by the exchange below, which compares old
    // with new. Setting 5 over 5 writes nothing; an int 1 over a float 1 counts as a change, as
    // the types differ.
    const auto [entry, isNew] = values.try_emplace(key, value);
    if (isNew || std::exchange(entry->second, value) != value)
        markChanged();
}

void PreferenceStore::deleteKey(const std::string& key) {
    if (values.erase(key) > 0)
        markChanged();
}

void PreferenceStore::deleteAll() {
    values.clear();
    markChanged();
}

void PreferenceStore::markChanged() {
    unsaved = saveIsDue = true;
    if (Application::instance().isPaused()) // there may never be a next frame
        flush();
}

void PreferenceStore::load() {
    if (!Files::exists(file))
        return;
    std::string text;
    try {
        text = Files::readText(file, maxFileBytes);
    } catch (const Exception& error) {
        // The file may be whole, and only this read have failed: it is neither set aside nor written over.
        LogUtil::logWarning("The preferences cannot be read, and stay as they are on the device: " + error.message());
        isFileKept = true;
        return;
    }
    try {
        const Json document = Json::parse(text);
        for (const auto& [key, value] : document.at("ints").asObject())
            values[key] = value.asInt();
        for (const auto& [key, value] : document.at("floats").asObject())
            values[key] = value.asFloat();
        for (const auto& [key, value] : document.at("strings").asObject())
            values[key] = value.asString();
    } catch (const Exception& error) {
        // The error may come halfway through, so entries already read are dropped too.
        values.clear();
        LogUtil::logFailures([&] {
            std::string aside;
            // Finds the first free number, so earlier damaged files are kept: with "-1" taken,
            // this one becomes "-2". The empty name makes the loop run at least once.
            for (int number = 1; aside.empty() || Files::exists(aside); ++number)
                aside = file + ".damaged-" + std::to_string(number);
            Files::move(file, aside);
            LogUtil::logWarning("The preferences are damaged and have been set aside as " + aside + ": " +
                                error.message());
        });
    }
}

std::string PreferenceStore::text() const {
    // In the order of the alternatives of Value, as value.index() picks the section: an int has
    // index 0 and goes to "ints". All three are written even when empty, since load asks for each.
    constexpr const char* sections[] = {"ints", "floats", "strings"};
    Json document = Json::object();
    for (const char* section : sections)
        document.set(section, Json::object());
    for (const auto& [key, value] : values)
        document[sections[value.index()]].set(key, std::visit([](const auto& held) { return Json(held); }, value));
    return document.dump(2);
}

void PreferenceStore::save() {
    finishWrite(false);
    if (!unsaved || isFileKept) {
        saveIsDue = false;
        return;
    }
    // The write under way holds an older text: it lands first, and a later frame writes this one.
    if (writing.valid()) {
        saveIsDue = true;
        return;
    }
    saveIsDue = false;
    // Once the write has started, the changes count as saved; finishWrite takes that back if it
    // fails, and a change made meanwhile sets the flag anew.
    unsaved = !LogUtil::logFailures([this] {
        std::string written = text();
        try {
            // The thread works on copies of the path and text, so the map may change while it
            // writes. An exception comes back as a value, for finishWrite to log.
            writing = std::async(std::launch::async, [file = file, written]() -> std::exception_ptr {
                try {
                    Files::writePrivateText(file, written);
                    return nullptr;
                } catch (...) {
                    return std::current_exception();
                }
            });
        } catch (const std::system_error&) { // no thread to be had: it is written here
            Files::writePrivateText(file, written);
        }
    });
}

void PreferenceStore::flush() {
    // Waits first, or the older text could land over the newer one. A failure found here sets
    // `unsaved`, so the write below tries again at once.
    finishWrite(true);
    saveIsDue = false;
    if (!unsaved || isFileKept)
        return;
    // It keeps the back end's session among its values, and so is the owner's alone.
    unsaved = !LogUtil::logFailures([this] { Files::writePrivateText(file, text()); });
}

void PreferenceStore::waitUntilWritten() {
    // Asks hasInstance first, as instance() would make a store. It waits without taking the
    // result, which stays for finishWrite.
    if (hasInstance() && instance().writing.valid())
        instance().writing.wait();
}

void PreferenceStore::finishWrite(bool waiting) {
    // A wait of zero seconds only asks whether the write has ended. When `waiting` is set, get()
    // below blocks instead; either way get() leaves the future invalid, which lets save start
    // another write.
    if (!writing.valid() || (!waiting && writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready))
        return;
    if (const ErrorPtr error = ErrorPtr::from(writing.get())) {
        LogUtil::logException(error);
        unsaved = true; // written with the next save
    }
}

ZU_SINGLETON_ACCESSORS(PreferenceStore)

} // namespace Engine
