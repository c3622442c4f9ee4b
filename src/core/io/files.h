#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ZuEngine {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

inline ByteSpan asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string_view asText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline Bytes toBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

/// Whole-file operations, usable from any thread. A failure throws IOException with the path and the reason.
namespace Files {

/// What a read takes unless told otherwise: more than any file of the game, less than the memory of a phone.
inline constexpr std::uint64_t defaultReadLimit = 1ull << 30;

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
std::uint64_t size(const std::string& path);
/// Nanoseconds since 1970; nothing for a missing file.
std::optional<std::int64_t> modifiedTime(const std::string& path);

/// Reads regular files only: a pipe, a device or a folder in a file's place fails at once instead of blocking or
/// reading without end. So does a file of more than `maxBytes`.
Bytes readBytes(const std::string& path, std::uint64_t maxBytes = defaultReadLimit);
std::string readText(const std::string& path, std::uint64_t maxBytes = defaultReadLimit);

/// Replaces the file all or nothing, whenever the program or the machine stops: the bytes go to a temporary file
/// beside it, which is synced and then renamed. Missing folders are created.
void writeBytes(const std::string& path, ByteSpan bytes);
void writeText(const std::string& path, std::string_view text);
/// As `writeText`, for a file that holds a secret: it is readable by its owner alone from the first byte on.
void writePrivateText(const std::string& path, std::string_view text);
/// As safe as `writeBytes`.
void copy(const std::string& from, const std::string& to);
/// Replaces what is at `to`.
void move(const std::string& from, const std::string& to);

/// False when there was no such file.
bool remove(const std::string& path);
/// Removes a folder with all it holds, if it exists.
void removeAll(const std::string& path);
void createDirectories(const std::string& path);

/// Removes the temporary files that writes cut short by a crash left in the folder (not below it). Only for a folder
/// that no write is using, such as one that the process has just taken.
void removeInterruptedWrites(const std::string& folder);
/// What a write cut short left in the folder (not below it): its temporary file, and the file it was writing.
struct InterruptedWrite {
    std::string temporary;
    std::string target;
};
std::vector<InterruptedWrite> listInterruptedWrites(const std::string& folder);

/// Full paths, sorted; empty for a missing folder. What an interrupted write left behind is not listed.
std::vector<std::string> listFiles(const std::string& folder, bool recursive = false);
std::vector<std::string> listDirectories(const std::string& folder);

/// The steps at which a test can make an operation fail. A write passes Create, Write (half of the bytes are out
/// by then), Sync and Rename.
enum class Step { Read, Create, Write, Sync, Rename, Remove };

/// While it lives, `hook` is called before every step, on the operation's thread, with the path that the caller gave.
/// It answers 0 to go on, or the `errno` value to fail with. One may exist at a time.
class FaultInjector {
public:
    using Hook = std::function<int(Step step, const std::string& path)>;

    explicit FaultInjector(Hook hook);
    ~FaultInjector();
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;
};

} // namespace Files

/// Paths as text, with "/" between their parts.
namespace Paths {

/// `name` itself when it is absolute or the folder is empty.
std::string join(std::string_view folder, std::string_view name);
/// Of "art/hero.v2.png": "art", "hero.v2.png", "hero.v2" and ".png".
std::string directory(std::string_view path);
std::string fileName(std::string_view path);
std::string stem(std::string_view path);
std::string extension(std::string_view path);
/// Whether joining `path` to a folder names something inside that folder: it is relative and has no ".." part.
bool staysInside(std::string_view path);

} // namespace Paths

} // namespace ZuEngine
