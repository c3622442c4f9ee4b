#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

/// The files that the process has mapped privately and cannot write to, as the code and constant data of its
/// libraries are, by path, each once and sorted; empty where the system does not tell.
std::vector<std::string> filesOfCodeMappedNow();

/// What is resident, in bytes, of the process's private, unwritable mappings of `files` (sorted), in pages that are
/// still the files' own; 0 where the system does not tell.
std::int64_t residentBytesOfCode(std::span<const std::string> files);

/// The resident pages of the process's private, unwritable mappings of some files, unmapped from the process a part at
/// a time: they stay in the system's cache of the file, and a fault maps one back as the process next reads it, in a
/// few microseconds. For a library that ran only for a while, such as a graphics driver's compiler while the driver
/// builds its drawing code: tens of megabytes that would otherwise stay resident for nothing. A page that the process
/// was given a copy of (the loader's relocations, a breakpoint) stays, as the copy would be lost. Unmapping takes some
/// 80 us a megabyte resident, on the calling thread. Where the system does not tell what is mapped, there is nothing
/// to go through.
class CodePages {
public:
    /// The mappings of `files` (sorted) as they are now.
    explicit CodePages(std::span<const std::string> files);

    /// Whether all of the mappings have been gone through.
    bool isDone() const { return next >= mappings.size(); }
    /// Goes on through the mappings until it has unmapped `pages` resident pages or reached their end. Answers the
    /// bytes that were resident in what it unmapped.
    std::int64_t letGo(std::int64_t pages);

private:
    struct Range {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
    };
    std::vector<Range> mappings;
    std::size_t next = 0;  ///< the mapping being gone through
    std::uintptr_t at = 0; ///< where in it, once begun
};

} // namespace Engine
