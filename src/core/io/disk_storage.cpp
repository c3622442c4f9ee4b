#include "core/io/disk_storage.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/io/byte_inversion.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <fmt/core.h>

namespace ZuEngine {
namespace {

std::string withForwardSlashes(std::string_view path) {
    return replaceAll(path, "\\", "/");
}

} // namespace

DiskStorage::DiskStorage(std::string folder) : root(std::move(folder)) {
    Files::createDirectories(root);
    LogUtil::log("Retrieve files from: " + root);
    for (std::string& name : Files::listFiles(root, true)) {
        fileNames.insert(std::move(name));
    }
}

Future<Bytes> DiskStorage::getContent(const std::string& path, const std::string& version) {
    return futures::exceptionToFailure([&] {
        const std::string fullName = getFullNameOfFile(path, version);
        if (!fileNames.contains(fullName)) {
            const std::string storage = split(typeNameOf(typeid(*this)), "::").back();
            throwError<FileNotFoundException>(
                fmt::format("Unable to retrieve file from storage {}: {}", storage, fullName));
        }
        return readFileAsync(fullName);
    });
}

void DiskStorage::addContent(const std::string& path, const std::string& version, ByteSpan bytes, bool overwrite) {
    const std::string fullName = getFullNameOfFile(path, version);
    if (!overwrite && fileNames.contains(fullName)) {
        LogUtil::logError("File has already in the content");
        return;
    }
    writeContent(fullName, bytes);
    fileNames.insert(fullName);
}

bool DiskStorage::exists(const std::string& path, const std::string& version) const {
    return fileNames.contains(getFullNameOfFile(path, version));
}

void DiskStorage::refresh() {
    LogUtil::log("Refresh files: " + root);
    for (const std::string& name : Files::listFiles(root, true)) {
        if (fileNames.insert(name).second) {
            LogUtil::log("New file found: " + name);
        }
    }
}

std::string DiskStorage::getFullNameOfFile(const std::string& path, const std::string& version) const {
    std::string name = withForwardSlashes(path);
    if (!version.empty()) {
        name = fmt::format("{}={}{}", Paths::stem(name), version, Paths::extension(name));
    }
    if (!Paths::staysInside(name)) {
        throwError<ArgumentException>("Not a file of this storage: " + name);
    }
    return Paths::join(root, name);
}

Future<Bytes> DiskStorage::readFileAsync(const std::string& fullName) {
    return futures::success(Files::readBytes(fullName));
}

void DiskStorage::writeContent(const std::string& fullName, ByteSpan bytes) {
    Files::writeBytes(fullName, bytes);
}

Future<Bytes> CachedDiskStorage::readFileAsync(const std::string& fullName) {
    const auto cached = fileCache.find(fullName);
    return cached != fileCache.end() ? cached->second : DiskStorage::readFileAsync(fullName);
}

void CachedDiskStorage::writeContent(const std::string& fullName, ByteSpan bytes) {
    DiskStorage::writeContent(fullName, bytes);
    fileCache[fullName] = futures::success(Bytes(bytes.begin(), bytes.end()));
}

void EncryptedDiskStorage::addContent(const std::string&, const std::string&, ByteSpan, bool) {
    throwError<NotSupportedException>("EncryptedDiskStorage.addContent not support");
}

Future<Bytes> EncryptedDiskStorage::readFileAsync(const std::string& fullName) {
    return futures::success(readInvertedFile(fullName));
}

Future<Bytes> DummyAssetStorage::getContent(const std::string&, const std::string&) {
    return futures::failure<Bytes>(newError<NotSupportedException>("no disk access"));
}

void DummyAssetStorage::addContent(const std::string&, const std::string&, ByteSpan, bool) {
    throwError<NotImplementedException>("no disk access");
}

} // namespace ZuEngine
