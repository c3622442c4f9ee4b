#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace DevServer {

/// The folder that the content compiler publishes into, read and never written. Files are found by their URL path,
/// and no path can name anything outside the folder.
class ContentFolder {
public:
    /// Throws SetupError when the folder does not exist.
    explicit ContentFolder(const std::string& folder);

    /// The file that a URL path (decoded, starting with "/") names, or nothing when it names no regular file inside
    /// the folder. Refused: "." and ".." segments, names that start with ".", backslashes and control characters.
    /// Empty segments are passed over, as the bundle roots end in "/".
    std::optional<std::string> find(std::string_view urlPath) const;

    /// The text of a published file, by its path inside the folder; nothing when it is absent or unsafe.
    std::optional<std::string> read(std::string_view relativePath) const;

    const std::string& root() const { return root_; }

private:
    std::string root_; // canonical, without a trailing "/"
};

} // namespace DevServer
