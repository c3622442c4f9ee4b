#pragma once

#include <string>
#include <string_view>

namespace ZuEngine {

/// A new, empty folder that is removed with all it holds when this object ends.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    /// The path of something inside it.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

} // namespace ZuEngine
