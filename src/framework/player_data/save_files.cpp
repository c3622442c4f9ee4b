#include "framework/player_data/save_files.h"

#include "core/futures/validation.h"
#include "core/io/base64.h"
#include "core/io/byte_inversion.h"
#include "core/log.h"

namespace ZuGameEngine::SaveFiles {
namespace {

constexpr const char* loadFailed = "[Local User Data] local save load failed";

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

/// Reads `source`, which is the file at `path` or its backup. Null when it is missing or unreadable.
LocalUserDataPtr tryRead(const std::string& path, const std::string& source, const char* failure) {
    if (!Files::exists(source))
        return nullptr;
    try {
        const Bytes text = encodingOf(path).decode(Files::readBytes(source));
        return std::make_shared<LocalUserData>(Json::parseFirst(asText(text)));
    } catch (...) {
        LogUtil::logException(FileLoadException(failure, currentError()));
        return nullptr;
    }
}

LocalUserDataPtr tryRecover(const std::string& path) {
    LocalUserDataPtr document = tryRead(path, backupOf(path), "[Local User Data] local save backup load failed");
    if (document) {
        LogUtil::logWarning("Recover local user data file from backup file - file path: " + path);
        // If this throws, so must the load: the next write would copy the damaged file over the only good one.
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
    bool hasFiles = false;
    for (const std::string& path : paths) {
        hasFiles = hasFiles || Files::exists(path) || Files::exists(backupOf(path));
        if (LocalUserDataPtr document = tryRead(path, path, loadFailed))
            return document;
        if (LocalUserDataPtr document = tryRecover(path))
            return document;
    }
    if (hasFiles)
        throw FileLoadException(loadFailed);
    return std::make_shared<LocalUserData>();
}

std::vector<WriteReport> write(const std::vector<std::string>& paths, std::string_view text) {
    std::vector<WriteReport> reports;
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
