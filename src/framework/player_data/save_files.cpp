#include "framework/player_data/save_files.h"

#include "core/futures/validation.h"
#include "core/io/base64.h"
#include "core/io/byte_inversion.h"
#include "core/log.h"
#include "framework/errors/damaged_save_exception.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/local_user_data.h"

#include <fmt/format.h>

namespace ZuGameEngine::SaveFiles {
namespace {

constexpr const char* loadFailed = "[Local User Data] local save load failed";
/// Far beyond any real save, which is a few hundred kilobytes after years of play.
constexpr std::uint64_t maxSaveBytes = 256ull << 20;

struct Encoding {
    Bytes (*encode)(ByteSpan);
    Bytes (*decode)(ByteSpan);
};

Encoding encodingOf(const std::string& path) {
    const std::string extension = Paths::extension(path);
    if (extension == ".ii")
        return {invertBytes, invertBytes};
    if (extension == ".ba")
        return {[](ByteSpan plain) { return toBytes(encodeBase64(plain)); },
                [](ByteSpan stored) { return decodeBase64(asText(stored)); }};
    if (extension == ".json") {
        const auto copy = [](ByteSpan bytes) { return Bytes(bytes.begin(), bytes.end()); };
        return {copy, copy};
    }
    throw NotSupportedException("No Stream Creator for File Extension: " + extension);
}

std::string backupOf(const std::string& path) {
    return path + ".backup";
}

/// Reads `source`, which is the file at `path` or its backup. Null when it is missing or unreadable, with the reason in
/// `cause`.
LocalUserDataPtr tryRead(const std::string& path, const std::string& source, const char* failure, ErrorPtr& cause) {
    if (!Files::exists(source))
        return nullptr;
    try {
        const Bytes text = encodingOf(path).decode(Files::readBytes(source, maxSaveBytes));
        auto document = std::make_shared<LocalUserData>(Json::parseFirst(asText(text)));
        document->setSourcePath(path);
        return document;
    } catch (...) {
        cause = FileLoadException(failure, currentError());
        LogUtil::logException(cause);
        return nullptr;
    }
}

/// The first "<file>.damaged-N" that is free.
std::string asideName(const std::string& path) {
    for (int number = 1;; ++number) {
        if (std::string aside = fmt::format("{}.damaged-{}", path, number); !Files::exists(aside))
            return aside;
    }
}

/// The damaged file is copied aside first, as moving the backup into its place would lose it; the backup then replaces
/// it in one step, so that a stop at any moment leaves the save with its file (a device without one would take the
/// cloud's copy in its place).
LocalUserDataPtr tryRecover(const std::string& path, ErrorPtr& cause) {
    LocalUserDataPtr document = tryRead(path, backupOf(path), "[Local User Data] local save backup load failed", cause);
    if (document) {
        LogUtil::logWarning("Recover local user data file from backup file - file path: " + path);
        // If this throws, so must the load: the next write would copy the damaged file over the only good one.
        if (Files::exists(path)) {
            const std::string aside = asideName(path);
            try {
                Files::copy(path, aside);
            } catch (const Exception&) { // bytes that cannot be read can still be moved
                Files::move(path, aside);
            }
            LogUtil::logWarning(fmt::format("Local user data that cannot be used is kept as {}", aside));
        }
        Files::move(backupOf(path), path);
    }
    return document;
}

WriteReport writeFile(const std::string& path, std::string_view text) {
    WriteReport report;
    report.error = Validation<>::of([&] {
                       const Bytes bytes = encodingOf(path).encode(asBytes(text));
                       if (Files::exists(path)) {
                           Files::copy(path, backupOf(path));
                           report.hadBackup = true;
                       }
                       Files::writeBytes(path, bytes);
                   }).exception();
    report.backupError = Validation<>::of([&] {
                             if (!report.error)
                                 Files::remove(backupOf(path));
                             else if (report.hadBackup)
                                 Files::move(backupOf(path), path);
                         }).exception();
    return report;
}

} // namespace

LocalUserDataPtr load(const std::vector<std::string>& paths) {
    std::vector<std::string> unreadable;
    ErrorPtr firstCause;
    const auto found = [&](LocalUserDataPtr document, const std::string& path, std::string_view how) {
        if (unreadable.empty())
            LogUtil::log(fmt::format("Local user data loaded from {}{}", path, how));
        else
            LogUtil::logWarning(fmt::format("Local user data loaded from {}{}, as {} could not be read", path, how,
                                            fmt::join(unreadable, ", ")));
        for (const std::string& damaged : unreadable) {
            if (damaged != path) // the backup has already taken its place
                setAside(damaged);
        }
        return document;
    };
    for (const std::string& path : paths) {
        ErrorPtr cause;
        if (LocalUserDataPtr document = tryRead(path, path, loadFailed, cause))
            return found(std::move(document), path, "");
        if (Files::exists(path))
            unreadable.push_back(path);
        if (LocalUserDataPtr document = tryRecover(path, cause)) {
            std::erase(unreadable, path);
            return found(std::move(document), path, " by its backup");
        }
        if (Files::exists(backupOf(path)))
            unreadable.push_back(backupOf(path));
        if (!firstCause)
            firstCause = cause;
    }
    if (!unreadable.empty() || firstCause)
        throw DamagedSaveException(loadFailed, unreadable, firstCause);
    return std::make_shared<LocalUserData>();
}

std::string setAside(const std::string& path) {
    std::string aside = asideName(path);
    Files::move(path, aside);
    LogUtil::logWarning(fmt::format("Local user data that cannot be used is kept as {}", aside));
    return aside;
}

std::vector<WriteReport> write(const std::vector<std::string>& paths, std::string_view text) {
    std::vector<WriteReport> reports;
    reports.reserve(paths.size());
    for (const std::string& path : paths)
        reports.push_back(writeFile(path, text));
    return reports;
}

ErrorPtr logFailures(const std::vector<WriteReport>& reports) {
    ErrorPtr first;
    for (const WriteReport& report : reports) {
        if (report.error) {
            LogUtil::logException(report.error);
            LogUtil::logError(report.hadBackup ? "Save local user data failed, recover data with backup"
                                               : "Save local user data failed");
        }
        if (report.backupError)
            LogUtil::logException(report.backupError);
        if (!first)
            first = report.error;
    }
    return first;
}

} // namespace ZuGameEngine::SaveFiles
