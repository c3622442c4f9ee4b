#include "engine/host/code_pages.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#define ENGINE_KNOWS_THE_MAPPINGS 1
#endif

namespace Engine {
namespace {

#ifdef ENGINE_KNOWS_THE_MAPPINGS

/// A private mapping of a file that the process cannot write to.
struct CodeMapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string file;
};

/// The process's private, unwritable mappings of files, as the system lists them.
std::vector<CodeMapping> codeMappings() {
    std::vector<CodeMapping> mappings;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // start-end permissions offset device inode path
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        std::string skipped;
        fields >> range >> permissions >> skipped >> skipped >> skipped;
        std::string file;
        std::getline(fields >> std::ws, file);
        if (permissions.size() < 4 || permissions[1] == 'w' || permissions[3] != 'p' || !file.starts_with('/'))
            continue;
        CodeMapping mapping{.file = std::move(file)};
        if (std::sscanf(range.c_str(), "%lx-%lx", &mapping.start, &mapping.end) == 2 && mapping.end > mapping.start)
            mappings.push_back(std::move(mapping));
    }
    return mappings;
}

std::vector<CodeMapping> codeMappingsOf(std::span<const std::string> files) {
    std::vector<CodeMapping> mappings = codeMappings();
    std::erase_if(mappings,
                  [&](const CodeMapping& mapping) { return !std::ranges::binary_search(files, mapping.file); });
    return mappings;
}

/// The place in the process's memory that the system lists as a number.
void* addressOf(std::uintptr_t listed) {
    return reinterpret_cast<void*>(listed); // NOLINT(performance-no-int-to-ptr)
}

std::uintptr_t pageBytes() {
    static const auto bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

/// What the system's table of the process's pages tells of each: whether it is resident, whether it is swapped out,
/// and whether it is a file's own page, rather than memory of the process's own, such as the copy that a private
/// mapping's page becomes as it is written to.
constexpr std::uint64_t isResident = std::uint64_t{1} << 63;
constexpr std::uint64_t isSwapped = std::uint64_t{1} << 62;
constexpr std::uint64_t isFilePage = std::uint64_t{1} << 61;

bool isProcesssOwn(std::uint64_t entry) {
    return (entry & isSwapped) != 0 || ((entry & isResident) != 0 && (entry & isFilePage) == 0);
}

/// The system's table of the process's pages, open.
class PageTable {
public:
    PageTable() : descriptor(open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC)) {}
    ~PageTable() {
        if (descriptor >= 0)
            close(descriptor);
    }
    PageTable(const PageTable&) = delete;
    PageTable& operator=(const PageTable&) = delete;

    /// The entries of the pages from `start` to `end`, or none if the system does not tell.
    std::vector<std::uint64_t> entries(std::uintptr_t start, std::uintptr_t end) const {
        std::vector<std::uint64_t> entries((end - start) / pageBytes());
        const auto bytes = static_cast<ssize_t>(entries.size() * sizeof(std::uint64_t));
        if (descriptor < 0 || pread(descriptor, entries.data(), bytes,
                                    static_cast<off_t>(start / pageBytes() * sizeof(std::uint64_t))) != bytes)
            entries.clear();
        return entries;
    }

private:
    int descriptor;
};

#endif

} // namespace

std::vector<std::string> filesOfCodeMappedNow() {
    std::vector<std::string> files;
#ifdef ENGINE_KNOWS_THE_MAPPINGS
    for (CodeMapping& mapping : codeMappings())
        files.push_back(std::move(mapping.file));
    std::ranges::sort(files);
    files.erase(std::unique(files.begin(), files.end()), files.end());
#endif
    return files;
}

std::int64_t residentBytesOfCode(std::span<const std::string> files) {
    std::int64_t pages = 0;
#ifdef ENGINE_KNOWS_THE_MAPPINGS
    const PageTable table;
    for (const CodeMapping& mapping : codeMappingsOf(files))
        for (const std::uint64_t entry : table.entries(mapping.start, mapping.end))
            pages += (entry & isResident) != 0 && !isProcesssOwn(entry) ? 1 : 0;
    return pages * static_cast<std::int64_t>(pageBytes());
#else
    return pages;
#endif
}

CodePages::CodePages(std::span<const std::string> files) {
#ifdef ENGINE_KNOWS_THE_MAPPINGS
    for (const CodeMapping& mapping : codeMappingsOf(files))
        mappings.push_back({.start = mapping.start, .end = mapping.end});
    if (!mappings.empty())
        at = mappings.front().start;
#else
    static_cast<void>(files);
#endif
}

std::int64_t CodePages::letGo(std::int64_t pages) {
    std::int64_t unmapped = 0;
#ifdef ENGINE_KNOWS_THE_MAPPINGS
    // A piece of the table at a time, so that one call reads little more than it unmaps.
    constexpr std::uintptr_t tablePiece = 512;
    const PageTable table;
    while (!isDone() && unmapped < pages) {
        const Range& mapping = mappings[next];
        const std::uintptr_t end = std::min(mapping.end, at + tablePiece * pageBytes());
        const std::vector<std::uint64_t> entries = table.entries(at, end);
        if (entries.empty())
            return unmapped * static_cast<std::int64_t>(pageBytes()); // nothing is known of these pages
        // Each run of pages between the process's own, once it holds as many resident as are still to go, or at the
        // piece's end.
        std::uintptr_t run = at;
        std::int64_t resident = 0;
        const auto unmapRun = [&](std::uintptr_t runEnd) {
            if (resident > 0 && madvise(addressOf(run), runEnd - run, MADV_DONTNEED) == 0)
                unmapped += resident;
            resident = 0;
        };
        std::size_t page = 0;
        for (; page < entries.size() && unmapped + resident < pages; ++page) {
            const std::uintptr_t address = at + page * pageBytes();
            if (isProcesssOwn(entries[page])) {
                unmapRun(address);
                run = address + pageBytes();
            } else if ((entries[page] & isResident) != 0) {
                ++resident;
            }
        }
        at += page * pageBytes();
        unmapRun(at);
        if (at >= mapping.end && ++next < mappings.size())
            at = mappings[next].start;
    }
#else
    static_cast<void>(pages);
#endif
    return unmapped * static_cast<std::int64_t>(pageBytes());
}

} // namespace Engine
