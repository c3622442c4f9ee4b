/*
 * Turns a path and version into a URL below the root and fetches its bytes, over HTTP or from the
 * local disk depending on how that URL begins. Both routes report a failed read through one
 * function that logs and throws, and a throw inside the mapping step reaches the caller as a
 * failed future. The encrypted variant reuses the whole read and inverts the bytes at the end.
 */
#include "runtime/io/web_storage.h"

#include "core/errors.h"
#include "core/io/byte_inversion.h"
#include "core/log.h"
#include "engine/net/http_operation.h"
#include "runtime/io/cache_storage.h"
#include "runtime/threading/routine_executor.h"

#include <fmt/core.h>

namespace ZuRuntime {
namespace {

/// Logs the failure, then fails with it: a storage without retries is the last to know why a read failed.
[[noreturn]] void failDownload(const std::string& url, int responseCode, const std::string& error) {
    const std::string failure =
        fmt::format("Download file failed: url={0}, responseCode={1}, error=\"{2}\"", url, responseCode, error);
    LogUtil::logError(failure);
    throw Exception(failure);
}

Future<Bytes> download(const std::string& url) {
    return Engine::Http::instance().send({.url = url}).future.tryMap([](const Engine::HttpResponse& response) {
        if (response.hasError())
            failDownload(response.url, response.responseCode, response.error);
        return response.body;
    });
}

Future<Bytes> readLocal(const std::string& url) {
    // The read waits for the executor's next step, so the caller can attach its handlers before a
    // result arrives.
    return RoutineExecutor::instance().nextStep().tryMap([url] {
        constexpr std::string_view scheme = "file://";
        const std::string file = url.starts_with(scheme) ? url.substr(scheme.size()) : url;
        try {
            return Files::readBytes(file);
        } catch (const IOException& error) {
            // Local failures borrow HTTP codes: 404 when the file is absent, 0 when it exists but
            // could not be read.
            failDownload(url, Files::exists(file) ? 0 : 404, error.message());
        }
    });
}

} // namespace

Future<Bytes> WebStorage::getContent(const std::string& path, const std::string& version) {
    const std::string url = getFullPath(path, version);
    if (url.starts_with("http://") || url.starts_with("https://"))
        return download(url);
    // Only the part below the root is tested, since the root itself may lie anywhere.
    if (!Paths::staysInside(combinePathWithVersion(path, version)))
        return futures::failure<Bytes>(ArgumentException("The path leads out of the storage: " + url));
    return readLocal(url);
}

std::string WebStorage::getFullPath(const std::string& path, const std::string& version) const {
    return root + "/" + combinePathWithVersion(path, version);
}

void WebStorage::addContent(const std::string&, const std::string&, ByteSpan, bool) {
    throw NotSupportedException("WebStorage.addContent not support");
}

bool WebStorage::exists(const std::string&, const std::string&) const {
    throw NotSupportedException("WebStorage.exists not support");
}

Future<Bytes> EncryptedWebStorage::getContent(const std::string& path, const std::string& version) {
    return WebStorage::getContent(path, version).map(invertBytes);
}

} // namespace ZuRuntime
