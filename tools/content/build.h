#pragma once

#include "content/yaml.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ContentTools {

/// A file under one of the source roots: content/ itself, or a generator's folder.
struct SourceFile {
    std::string path;        ///< From its root: "art/ui/buttons.svg".
    std::string fullPath;    ///< Where to open it.
    std::string displayName; ///< What messages call it.

    /// `path` without its first folder and its extension: "ui/buttons".
    std::string name() const;
    SourceLocation location(int line = 0) const { return SourceLocation::in(displayName, line); }
    std::string read() const;
    ContentNode readYaml() const;
};

/// A hash of everything a step's outputs depend on.
class Fingerprint {
public:
    Fingerprint& add(std::string_view bytes);
    /// Adds the path and the content.
    Fingerprint& add(const SourceFile& file);
    Fingerprint& add(std::span<const SourceFile> files);
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0;
};

/// One run of the content compiler, as its passes see it. A pass is a function `void compileX(Build&)`, listed in
/// passes.cpp. It reports a problem by throwing a `ContentError` (`node.fail("reason")`), or by `error` if it can go
/// on. Everything here may be called from several threads.
///
/// After a run without errors, output files that no pass wrote or kept are deleted.
class Build {
public:
    Build(std::vector<std::string> sourceRoots, std::string outputFolder);

    /// The files below `folder` in all roots whose names end in `extension`, sorted by path.
    std::vector<SourceFile> sources(std::string_view folder, std::string_view extension) const;

    /// Writes a file of the packaged folder, unless it already holds these bytes.
    void write(const std::string& path, std::string_view bytes);
    void write(const std::string& path, const ContentNode& document) { write(path, document.encode()); }
    const std::string& outputFolder() const { return outputFolder_; }
    /// The packaged files that the passes have written or kept so far, sorted.
    std::vector<std::string> writtenFiles() const;

    /// Runs `work` as by `attempt`, unless the step of this name last succeeded with the same inputs and the same
    /// compiler, in which case the files it wrote then are kept. `work` must do its writing on the calling thread.
    void step(const std::string& name, const Fingerprint& inputs, const std::function<void()>& work);
    /// Runs `work`, and records what it throws as an error. True if it threw nothing.
    bool attempt(const std::function<void()>& work);
    /// Attempts `work(0)` to `work(count - 1)` on all cores.
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

    void error(const SourceLocation& where, const std::string& reason);
    /// Each as "file:line: reason", sorted and without repeats.
    std::vector<std::string> errors() const;

    /// Ends the run: removes stale outputs and remembers the steps for the next one.
    void finish();

private:
    struct StepRecord {
        std::uint64_t fingerprint = 0;
        std::vector<std::string> outputs;
    };

    void record(std::string message);
    bool keepIfCurrent(const std::string& name, std::uint64_t fingerprint);
    void loadSteps();
    void saveSteps() const;
    void removeStaleOutputs() const;

    std::string outputFolder_;
    std::vector<SourceFile> files;
    std::string compilerStamp;
    std::map<std::string, StepRecord> previousSteps;

    mutable std::mutex mutex; // guards the members below
    std::map<std::string, StepRecord> steps;
    std::set<std::string> outputs;
    std::set<std::string> errors_;
};

/// Runs every pass.
void compileContent(Build& build);

} // namespace ContentTools
