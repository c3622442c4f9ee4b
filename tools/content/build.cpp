/*
 * Carries one run of the compiler from the listing of its sources to the clean-up of its outputs.
 * The constructor lists the sources and loads the step records of the last run; `step` then either
 * keeps a step's old outputs or runs it, while `write` claims each path and notes it for the step
 * running on its thread. Failures are collected as messages rather than ending the run. `finish`
 * comes last, since it compares the folder with all the paths claimed until then.
 */
#include "content/build.h"

#include "core/io/files.h"
#include "core/throw_error.h"
#include "engine/content/content_error.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <thread>
#include <xxhash.h>

namespace ContentTools {

using namespace ZuEngine;

namespace {

/// The outputs of the step that this thread is running.
thread_local std::vector<std::string>* stepOutputs = nullptr;

// Skips the slashes after the folder, so "content" and "content/" both turn "content/art/a.svg"
// into "art/a.svg".
std::string below(const std::string& folder, const std::string& path) {
    return path.substr(path.find_first_not_of('/', folder.size()));
}

std::string readAll(const std::string& path) {
    return std::string(asText(Files::readBytes(path)));
}

/// Does not wait for the disk as the game's own writes do: there are thousands, and all can be made again.
void writeQuickly(const std::string& path, std::string_view bytes) {
    Files::createDirectories(Paths::directory(path));
    // The bytes go to a file beside the target and are renamed over it when complete, so a run
    // that stops midway leaves no half-written file under the final name.
    const std::string temporary = path + ".new";
    std::ofstream file(temporary, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failed write may show only after it.
    file.close();
    if (!file)
        throwError<IOException>("cannot write " + path);
    std::filesystem::rename(temporary, path);
}

} // namespace

std::string SourceFile::name() const {
    // Without a slash `find` gives `npos`, and adding 1 wraps it to 0, so the whole path counts:
    // "colors.yaml" becomes "colors".
    const std::string inner = path.substr(path.find('/') + 1);
    return inner.substr(0, inner.size() - Paths::extension(inner).size());
}

std::string SourceFile::read() const {
    return readAll(fullPath);
}

ContentNode SourceFile::readYaml() const {
    return parseYaml(read(), displayName);
}

Fingerprint& Fingerprint::add(std::string_view bytes) {
    // The hash so far seeds the next one, so the order of the calls counts. Callers must add their
    // inputs in a fixed order, or a step runs again for nothing.
    hash = XXH3_64bits_withSeed(bytes.data(), bytes.size(), hash);
    return *this;
}

Fingerprint& Fingerprint::add(const SourceFile& file) {
    return add(file.path).add(file.read());
}

Fingerprint& Fingerprint::add(std::span<const SourceFile> files) {
    for (const SourceFile& file : files)
        add(file);
    return *this;
}

Build::Build(std::vector<std::string> sourceRoots, std::string outputFolder)
    : outputFolder_(std::move(outputFolder)),
      compilerStamp(std::to_string(Files::modifiedTime("/proc/self/exe").value_or(0))) {
    for (const std::string& root : sourceRoots) {
        for (const std::string& path : Files::listFiles(root, true))
            files.push_back({below(root, path), path, path});
    }
    // Files with the same path from different roots keep the order in which the roots were given.
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    loadSteps();
}

std::vector<SourceFile> Build::sources(std::string_view folder, std::string_view extension) const {
    // The added slash keeps "art" from matching "artwork/a.svg". An empty folder gives an empty
    // prefix, which every path starts with.
    const std::string prefix =
        folder.empty() || folder.ends_with('/') ? std::string(folder) : std::string(folder) + "/";
    std::vector<SourceFile> found;
    std::copy_if(files.begin(), files.end(), std::back_inserter(found), [&](const SourceFile& file) {
        return file.path.starts_with(prefix) && file.path.ends_with(extension);
    });
    return found;
}

void Build::write(const std::string& path, std::string_view bytes) {
    if (!Paths::staysInside(path))
        throw ContentError(fmt::format("'{}' lies outside the packaged folder", path));
    // Claiming the path before the disk is touched lets only one of two threads write it. The lock
    // ends with this statement, so that the reading and writing below run in parallel.
    if (const std::scoped_lock lock(mutex); !outputs.insert(path).second)
        throw ContentError(fmt::format("two sources both make '{}'", path));
    // Null outside a step. The pointer is per thread, so a write from another thread would be
    // missing from the step's record.
    if (stepOutputs)
        stepOutputs->push_back(path);
    const std::string fullPath = Paths::join(outputFolder_, path);
    // A file with equal bytes is left alone and keeps its modification time, which
    // `compileBundles` takes as the sign of a change.
    if (!Files::exists(fullPath) || readAll(fullPath) != bytes)
        writeQuickly(fullPath, bytes);
}

std::vector<std::string> Build::writtenFiles() const {
    const std::scoped_lock lock(mutex);
    return {outputs.begin(), outputs.end()};
}

void Build::step(const std::string& name, const Fingerprint& inputs, const std::function<void()>& work) {
    StepRecord result{Fingerprint(inputs).add(compilerStamp).value()};
    if (keepIfCurrent(name, result.fingerprint))
        return;
    // The enclosing list is put back afterwards, so steps may nest. `attempt` catches what the
    // work throws, so the line that restores it is reached.
    auto* const enclosing = std::exchange(stepOutputs, &result.outputs);
    attempt(work);
    stepOutputs = enclosing;

    const std::scoped_lock lock(mutex);
    // An error anywhere in the run so far, even in another step, leaves this step out of the
    // record, and the next run does it again.
    if (errors_.empty())
        steps[name] = std::move(result);
}

bool Build::keepIfCurrent(const std::string& name, std::uint64_t fingerprint) {
    const auto previous = previousSteps.find(name);
    if (previous == previousSteps.end() || previous->second.fingerprint != fingerprint)
        return false;
    const std::vector<std::string>& kept = previous->second.outputs;
    const std::scoped_lock lock(mutex);
    const auto isLost = [&](const std::string& path) {
        // A path already claimed in this run also counts as lost: the step then runs again, and
        // `write` reports the clash that keeping the file would hide.
        return outputs.contains(path) || !Files::exists(Paths::join(outputFolder_, path));
    };
    if (std::any_of(kept.begin(), kept.end(), isLost))
        return false;
    // Kept files count as outputs of this run; otherwise `removeStaleOutputs` would delete them.
    // The step's record is carried over for the next run too.
    outputs.insert(kept.begin(), kept.end());
    steps.insert(*previous);
    return true;
}

bool Build::attempt(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        record(error.what());
        return false;
    }
}

void Build::parallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    // Declared after `next`, so the threads are joined before the counter they use is destroyed,
    // and the call returns only when all work is done.
    std::vector<std::jthread> workers;
    // `hardware_concurrency` may answer 0, hence the minimum of one. Three items on eight cores
    // start three threads, and no items start none.
    while (workers.size() < std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()))) {
        workers.emplace_back([&] {
            for (std::size_t index = next++; index < count; index = next++)
                attempt([&] { work(index); });
        });
    }
}

void Build::error(const SourceLocation& where, const std::string& reason) {
    record(ContentError(where, reason).message());
}

void Build::record(std::string message) {
    const std::scoped_lock lock(mutex);
    errors_.insert(std::move(message));
}

std::vector<std::string> Build::errors() const {
    const std::scoped_lock lock(mutex);
    return {errors_.begin(), errors_.end()};
}

void Build::finish() {
    // After an error an output may be missing only because its pass failed, so nothing is deleted.
    // `errors_` is read without the lock here, so no worker may still be running.
    if (errors_.empty())
        removeStaleOutputs();
    saveSteps();
}

/// The record is removed once read, so that a run that is cut short leaves none that its outputs contradict.
void Build::loadSteps() {
    // For the output folder "out" this is "out.steps", beside the folder, where it is neither
    // packaged nor taken for a stale output.
    const std::string path = outputFolder_ + ".steps";
    if (!Files::exists(path))
        return;
    try {
        const ContentNode document = ContentNode::decode(readAll(path), path);
        for (const ContentNode& entry : document.items()) {
            StepRecord& step = previousSteps[entry.at("name").asString()];
            // Undoes the cast in `saveSteps`, which stores the unsigned hash as a signed number:
            // the largest value is written as -1 and comes back whole.
            step.fingerprint = static_cast<std::uint64_t>(entry.at("fingerprint").asInt64());
            for (const ContentNode& output : entry.at("outputs").items())
                step.outputs.push_back(output.asString());
        }
    } catch (const ContentError&) {
        // A record that cannot be decoded is dropped entirely, also the entries already read, so
        // every step runs again.
        previousSteps.clear();
    }
    Files::remove(path);
}

void Build::saveSteps() const {
    ContentNode document;
    for (const auto& [name, step] : steps) {
        ContentNode& entry = document.add({});
        entry.set("name", ContentNode::scalar(name));
        entry.set("fingerprint", ContentNode::scalar(std::to_string(static_cast<std::int64_t>(step.fingerprint))));
        ContentNode& list = entry.set("outputs", {});
        for (const std::string& output : step.outputs)
            list.add(ContentNode::scalar(output));
    }
    writeQuickly(outputFolder_ + ".steps", document.encode());
}

void Build::removeStaleOutputs() const {
    for (const std::string& path : Files::listFiles(outputFolder_, true)) {
        if (!outputs.contains(below(outputFolder_, path)))
            Files::remove(path);
    }
}

} // namespace ContentTools
