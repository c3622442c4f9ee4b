/*
 * Builds the message of a load that failed on several servers, and puts a version into a file name
 * ahead of its extension.
 */
#include "runtime/io/cache_storage.h"

#include "core/error_ptr.h"
#include "runtime/io/file_multiple_load_exception.h"

namespace ZuRuntime {
namespace {

std::string withCauses(std::string message, const std::vector<ErrorPtr>& failures) {
    message += "\nRethrown by:";
    for (const ErrorPtr& failure : failures)
        message += "\n" + failure->message();
    return message;
}

} // namespace

FileMultipleLoadException::FileMultipleLoadException(const std::string& message, std::vector<ErrorPtr> failures)
    : FileLoadException(withCauses(message, failures)), failures(std::move(failures)) {}

std::string combinePathWithVersion(const std::string& path, const std::string& version) {
    if (version.empty())
        return path;
    // The last dot starts an extension only if no slash follows it: "a.b/file" in version 3
    // becomes "a.b/file.3".
    const std::size_t last = path.find_last_of("./");
    const bool hasExtension = last != std::string::npos && path[last] == '.';
    return std::string(path).insert(hasExtension ? last : path.size(), "." + version);
}

} // namespace ZuRuntime
