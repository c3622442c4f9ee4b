#include "core/io/files.h"

#include "core/errors.h"
#include "core/io/file_system_exception.h"
#include "core/text/strings.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ZuEngine {
namespace Files {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporarySuffix = ".partial";

/// The installed FaultInjector's hook. It is reached from any thread, so it cannot be one of the singletons.
class FaultHook {
public:
    static FaultHook& instance() {
        static FaultHook hook;
        return hook;
    }

    void set(FaultInjector::Hook newHook) {
        const std::scoped_lock lock(mutex);
        hook = std::move(newHook);
    }

    FaultInjector::Hook get() {
        const std::scoped_lock lock(mutex);
        return hook;
    }

private:
    std::mutex mutex;
    FaultInjector::Hook hook;
};

[[noreturn]] void fail(std::string_view action, const std::string& path, int error) {
    std::string message = fmt::format("Cannot {} {}: {}", action, path, std::generic_category().message(error));
    if (error == ENOENT) {
        throw FileNotFoundException(std::move(message));
    }
    throw FileSystemException(std::move(message), error);
}

/// One action on one path: every failure of its system calls, real or injected, is reported in those terms.
struct Operation {
    std::string_view action;
    const std::string& path;

    void reach(Step step) const {
        const FaultInjector::Hook hook = FaultHook::instance().get();
        if (const int error = hook ? hook(step, path) : 0) {
            fail(action, path, error);
        }
    }

    /// Repeats a call that a signal interrupted.
    template <class Call>
    auto run(Call call) const {
        for (;;) {
            if (const auto result = call(); result >= 0) {
                return result;
            }
            if (errno != EINTR) {
                fail(action, path, errno);
            }
        }
    }

    void check(std::error_code error) const {
        if (error) {
            fail(action, path, error.value());
        }
    }
};

class Descriptor {
public:
    explicit Descriptor(int number) : number(number) {}
    Descriptor(const Descriptor&) = delete;
    ~Descriptor() {
        if (number >= 0) {
            ::close(number);
        }
    }

    operator int() const { return number; }

private:
    int number;
};

template <class Buffer>
Buffer readAll(const std::string& path, std::uint64_t maxBytes) {
    const Operation reading{"read", path};
    reading.reach(Step::Read);
    // Not blocking, so that a pipe in the file's place is refused below rather than waited on.
    const Descriptor file(reading.run([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    struct stat status {};
    reading.run([&] { return ::fstat(file, &status); });
    if (S_ISDIR(status.st_mode)) {
        fail("read", path, EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        throw IOException(fmt::format("Cannot read {}: it is not a regular file", path));
    }
    const auto tooLarge = [&] {
        return IOException(fmt::format("Cannot read {}: it is larger than {} bytes", path, maxBytes));
    };
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        throw tooLarge();
    }

    // One spare byte lets the read that finds the end run without growing the buffer.
    Buffer content(static_cast<std::size_t>(status.st_size) + 1, 0);
    std::size_t filled = 0;
    while (const auto count = reading.run([&] { return ::read(file, &content[filled], content.size() - filled); })) {
        filled += static_cast<std::size_t>(count);
        if (filled > maxBytes) { // it grows while it is read
            throw tooLarge();
        }
        if (filled == content.size()) {
            content.resize(filled * 2);
        }
    }
    content.resize(filled);
    return content;
}

void writeAll(const Operation& writing, int file, ByteSpan bytes) {
    while (!bytes.empty()) {
        const auto count = writing.run([&] { return ::write(file, bytes.data(), bytes.size()); });
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

void writeAndSync(const Operation& writing, const std::string& temporary, ByteSpan bytes, ::mode_t mode) {
    writing.reach(Step::Create);
    const Descriptor file(
        writing.run([&] { return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode); }));
    // A temporary file left over from an earlier write keeps its own mode: a private write narrows it first.
    if (mode != 0666)
        writing.run([&] { return ::fchmod(file, mode); });
    writeAll(writing, file, bytes.first(bytes.size() / 2));
    writing.reach(Step::Write);
    writeAll(writing, file, bytes.subspan(bytes.size() / 2));
    writing.reach(Step::Sync);
    writing.run([&] { return ::fsync(file); });
}

/// Makes a rename last. Not every file system can, and the rename itself has succeeded, so a failure is passed over.
void syncFolderOf(const std::string& path) {
    const Descriptor folder(::open(Paths::join(Paths::directory(path), ".").c_str(), O_RDONLY | O_CLOEXEC));
    if (folder >= 0) {
        ::fsync(folder);
    }
}

void renameOver(const Operation& operation, const std::string& from, const std::string& to) {
    operation.reach(Step::Rename);
    operation.run([&] { return ::rename(from.c_str(), to.c_str()); });
    syncFolderOf(to);
}

template <class Iterator>
std::vector<std::string> list(const std::string& folder, fs::file_type type) {
    std::vector<std::string> paths;
    if (!isDirectory(folder)) {
        return paths;
    }
    std::error_code error;
    for (Iterator entry(folder, error); !error && entry != Iterator(); entry.increment(error)) {
        std::error_code vanished;
        if (entry->status(vanished).type() == type && !entry->path().native().ends_with(temporarySuffix)) {
            paths.push_back(entry->path());
        }
    }
    Operation{"list", folder}.check(error);
    std::ranges::sort(paths);
    return paths;
}

} // namespace

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

bool isDirectory(const std::string& path) {
    std::error_code missing;
    return fs::is_directory(path, missing);
}

std::uint64_t size(const std::string& path) {
    std::error_code error;
    const std::uint64_t bytes = fs::file_size(path, error);
    Operation{"measure", path}.check(error);
    return bytes;
}

std::optional<std::int64_t> modifiedTime(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return status.st_mtim.tv_sec * 1'000'000'000 + status.st_mtim.tv_nsec;
}

Bytes readBytes(const std::string& path, std::uint64_t maxBytes) {
    return readAll<Bytes>(path, maxBytes);
}

std::string readText(const std::string& path, std::uint64_t maxBytes) {
    return readAll<std::string>(path, maxBytes);
}

namespace {

void writeReplacing(const std::string& path, ByteSpan bytes, ::mode_t mode) {
    createDirectories(Paths::directory(path));
    const Operation writing{"write", path};
    // The thread's id keeps two writers of one path apart, also across processes.
    const std::string temporary = fmt::format("{}.{}{}", path, ::gettid(), temporarySuffix);
    try {
        writeAndSync(writing, temporary, bytes, mode);
        renameOver(writing, temporary, path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace

void writeBytes(const std::string& path, ByteSpan bytes) {
    writeReplacing(path, bytes, 0666);
}

void writePrivateText(const std::string& path, std::string_view text) {
    writeReplacing(path, asBytes(text), 0600);
}

void writeText(const std::string& path, std::string_view text) {
    writeBytes(path, asBytes(text));
}

void copy(const std::string& from, const std::string& to) {
    writeBytes(to, readBytes(from));
}

void move(const std::string& from, const std::string& to) {
    createDirectories(Paths::directory(to));
    renameOver({"move", from}, from, to);
}

bool remove(const std::string& path) {
    const Operation removing{"remove", path};
    removing.reach(Step::Remove);
    std::error_code error;
    const bool removed = fs::remove(path, error);
    removing.check(error);
    return removed;
}

void removeAll(const std::string& path) {
    const Operation removing{"remove", path};
    removing.reach(Step::Remove);
    std::error_code error;
    fs::remove_all(path, error);
    removing.check(error);
}

void removeInterruptedWrites(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code vanished;
        if (entry->path().native().ends_with(temporarySuffix) && entry->is_regular_file(vanished))
            remove(entry->path());
    }
    if (error && isDirectory(folder))
        Operation{"list", folder}.check(error);
}

std::vector<InterruptedWrite> listInterruptedWrites(const std::string& folder) {
    std::vector<InterruptedWrite> found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code vanished;
        const std::string& temporary = entry->path().native();
        if (!temporary.ends_with(temporarySuffix) || !entry->is_regular_file(vanished))
            continue;
        // "<target>.<thread>.partial", as a write names it.
        const std::string_view rest(temporary.data(), temporary.size() - temporarySuffix.size());
        const std::size_t dot = rest.find_last_of('.');
        if (dot == std::string_view::npos || dot + 1 == rest.size() ||
            !std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dot) + 1, rest.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        found.push_back({temporary, std::string(rest.substr(0, dot))});
    }
    if (error && isDirectory(folder))
        Operation{"list", folder}.check(error);
    std::ranges::sort(found, {}, &InterruptedWrite::temporary);
    return found;
}

void createDirectories(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(path, error);
    Operation{"create", path}.check(error);
}

std::vector<std::string> listFiles(const std::string& folder, bool recursive) {
    return recursive ? list<fs::recursive_directory_iterator>(folder, fs::file_type::regular)
                     : list<fs::directory_iterator>(folder, fs::file_type::regular);
}

std::vector<std::string> listDirectories(const std::string& folder) {
    return list<fs::directory_iterator>(folder, fs::file_type::directory);
}

FaultInjector::FaultInjector(Hook hook) {
    FaultHook::instance().set(std::move(hook));
}

FaultInjector::~FaultInjector() {
    FaultHook::instance().set({});
}

} // namespace Files

std::string Paths::join(std::string_view folder, std::string_view name) {
    if (folder.empty() || name.starts_with('/')) {
        return std::string(name);
    }
    return fmt::format("{}{}{}", folder, folder.ends_with('/') || name.empty() ? "" : "/", name);
}

std::string Paths::directory(std::string_view path) {
    return std::filesystem::path(path).parent_path();
}
std::string Paths::fileName(std::string_view path) {
    return std::filesystem::path(path).filename();
}
std::string Paths::stem(std::string_view path) {
    return std::filesystem::path(path).stem();
}
std::string Paths::extension(std::string_view path) {
    return std::filesystem::path(path).extension();
}

bool Paths::staysInside(std::string_view path) {
    return !path.empty() && !path.starts_with('/') && path.find('\0') == std::string_view::npos &&
           std::ranges::count(split(path, '/'), "..") == 0;
}

} // namespace ZuEngine
