/*
 * Checks, on Linux, that code pages can be dropped from memory and come back on demand, with
 * sixteen-page files mapped into the test process standing in for libraries. The fixture maps four
 * such files that differ in protection and in whether a page was written to. Each test then
 * compares the resident bytes reported before and after `CodePages` lets pages go. The fixture
 * reads `code` and `other` through first, since the expected totals count on all their pages being
 * resident.
 */
#include "engine/host/code_pages.h"

#include "core/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Engine {
namespace {

constexpr int pages = 16;

/// A file of `pages` pages, each filled with its own number, mapped privately into the process.
class MappedFile {
public:
    MappedFile(const ZuEngine::TemporaryFolder& folder, const std::string& name, int protection) {
        const std::string made = folder / name;
        {
            // The inner scope closes the stream, so all the bytes are in the file before it is
            // mapped.
            std::ofstream file(made, std::ios::binary);
            for (int page = 0; page < pages; ++page)
                file << std::string(pageBytes(), static_cast<char>(page));
        }
        // Linux lists a mapping under its resolved path, so a temporary folder reached through a
        // symbolic link would otherwise not match.
        path = std::filesystem::canonical(made).string();
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        memory = static_cast<volatile unsigned char*>(mmap(nullptr, bytes(), protection, MAP_PRIVATE, descriptor, 0));
        // The mapping holds the file by itself and outlives the descriptor.
        close(descriptor);
    }
    ~MappedFile() { munmap(const_cast<unsigned char*>(memory), bytes()); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    static std::size_t pageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
    static std::size_t bytes() { return pages * pageBytes(); }
    bool isMapped() const { return memory != MAP_FAILED; }
    /// Reads every page, so that all are resident; whether each holds its own number at its start.
    bool readsAsWritten() const {
        bool isRight = true;
        // The read stands left of `&&`, so a page that mismatches does not stop the later ones
        // from being read and made resident.
        for (int page = 0; page < pages; ++page)
            isRight = memory[page * pageBytes()] == page && isRight;
        return isRight;
    }

    std::string path;
    volatile unsigned char* memory = nullptr;
};

class MappedCode : public testing::Test {
protected:
    void SetUp() override {
        if (!code.isMapped() || !copied.isMapped() || !other.isMapped() || !writable.isMapped())
            GTEST_SKIP() << "files cannot be mapped here";
        // As the loader does with the relocated parts of a library: written to, then made unwritable.
        copied.memory[3 * MappedFile::pageBytes()] = 200;
        // Page 3 is by now a private copy, which taking the write permission away leaves in place.
        mprotect(const_cast<unsigned char*>(copied.memory), MappedFile::bytes(), PROT_READ);
        ASSERT_TRUE(code.readsAsWritten());
        ASSERT_TRUE(other.readsAsWritten());
        if (residentBytesOfCode(named(code)) == 0)
            GTEST_SKIP() << "the system does not tell what is resident";
    }

    static std::vector<std::string> named(const MappedFile& file) { return {file.path}; }

    // Declared before the files, so it is made before them and removed after they are unmapped.
    ZuEngine::TemporaryFolder folder;
    MappedFile code{folder, "code", PROT_READ};
    MappedFile copied{folder, "copied", PROT_READ | PROT_WRITE};
    MappedFile other{folder, "other", PROT_READ};
    MappedFile writable{folder, "writable", PROT_READ | PROT_WRITE};
};

TEST_F(MappedCode, ListsTheFilesMappedUnwritableOnceEachAndInOrder) {
    const std::vector<std::string> files = filesOfCodeMappedNow();
    EXPECT_TRUE(std::ranges::is_sorted(files));
    EXPECT_EQ(std::ranges::adjacent_find(files), files.end());
    for (const MappedFile* file : {&code, &copied, &other})
        EXPECT_TRUE(std::ranges::binary_search(files, file->path)) << file->path;
    EXPECT_FALSE(std::ranges::binary_search(files, writable.path)) << "its pages may be the process's own";
}

TEST_F(MappedCode, UnmapsTheNamedFilesPagesAPartAtATimeAndReadsThemBackAsTheFileHasThem) {
    const auto page = static_cast<std::int64_t>(MappedFile::bytes() / pages);
    EXPECT_EQ(residentBytesOfCode(named(code)), pages * page);
    CodePages letting(named(code));
    // The argument counts pages and the result bytes: with pages of 4096 bytes, 5 give 20480 and
    // leave 11 resident.
    EXPECT_EQ(letting.letGo(5), 5 * page);
    EXPECT_EQ(residentBytesOfCode(named(code)), (pages - 5) * page);
    EXPECT_FALSE(letting.isDone());
    EXPECT_EQ(letting.letGo(pages), (pages - 5) * page);
    EXPECT_TRUE(letting.isDone());
    EXPECT_EQ(letting.letGo(pages), 0);

    EXPECT_EQ(residentBytesOfCode(named(code)), 0);
    EXPECT_EQ(residentBytesOfCode(named(other)), pages * page) << "a file not named keeps its pages";
    // Reading faults the pages in from the file again, which the full count on the next line
    // confirms.
    EXPECT_TRUE(code.readsAsWritten());
    EXPECT_EQ(residentBytesOfCode(named(code)), pages * page);
}

TEST_F(MappedCode, KeepsThePagesThatAreTheProcesssOwn) {
    static_cast<void>(copied.readsAsWritten()); // which has every page resident, the one written to aside
    const auto page = static_cast<std::int64_t>(MappedFile::bytes() / pages);
    EXPECT_EQ(residentBytesOfCode(named(copied)), (pages - 1) * page) << "the page written to is the process's own";
    CodePages letting(named(copied));
    // A budget of 32 pages is more than enough for one call, yet only 15 go: dropping page 3 would
    // bring back the file's 3 in place of 200.
    EXPECT_EQ(letting.letGo(std::int64_t{2} * pages), (pages - 1) * page);
    EXPECT_EQ(residentBytesOfCode(named(copied)), 0);
    EXPECT_EQ(copied.memory[3 * MappedFile::pageBytes()], 200) << "what was written stays";
    EXPECT_EQ(copied.memory[4 * MappedFile::pageBytes()], 4);
}

} // namespace
} // namespace Engine
#endif
