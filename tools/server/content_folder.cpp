/*
 * Turns URL paths into files under one root and reads them. The constructor fixes the root in
 * canonical form, which the later prefix test relies on. A lookup first screens the path segment
 * by segment, then resolves it on disk and checks where it ended up; reading goes through the same
 * lookup.
 */
#include "server/content_folder.h"

#include "core/io/files.h"
#include "core/text/strings.h"
#include "server/errors.h"

#include <filesystem>

namespace DevServer {

namespace fs = std::filesystem;

namespace {

bool isSafeSegment(std::string_view segment) {
    if (segment.empty() || segment.front() == '.')
        return false;
    return std::ranges::none_of(segment, [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == '\\' || c == ':';
    });
}

} // namespace

ContentFolder::ContentFolder(const std::string& folder) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    if (error || !fs::is_directory(canonical))
        throw SetupError("No content folder at " + folder);
    root_ = canonical.string();
}

std::optional<std::string> ContentFolder::find(std::string_view urlPath) const {
    std::string relative;
    for (const std::string& segment : ZuEngine::split(urlPath, '/')) {
        if (segment.empty())
            continue;
        if (!isSafeSegment(segment))
            return std::nullopt;
        // Never starts with "/", since an absolute right-hand path would replace the root when
        // joined: "/images//a.png" gives "images/a.png".
        relative += (relative.empty() ? "" : "/") + segment;
    }
    if (relative.empty())
        return std::nullopt;

    // A link inside the folder must not lead out of it either.
    std::error_code error;
    const fs::path file = fs::canonical(fs::path(root_) / relative, error);
    if (error || !fs::is_regular_file(file, error))
        return std::nullopt;
    const std::string path = file.string();
    // The added "/" matters: with root /srv/pub, the file /srv/pub2/a.json begins with the root
    // but not with "/srv/pub/".
    if (!path.starts_with(root_ + "/"))
        return std::nullopt;
    return path;
}

std::optional<std::string> ContentFolder::read(std::string_view relativePath) const {
    const std::optional<std::string> file = find("/" + std::string(relativePath));
    if (!file)
        return std::nullopt;
    try {
        return ZuEngine::Files::readText(*file);
    } catch (const ZuEngine::IOException&) {
        return std::nullopt;
    }
}

} // namespace DevServer
