/*
 * Makes a uniquely named folder in the system's temporary directory and deletes it with its
 * contents at the end.
 */
#include "core/support/temporary_folder.h"

#include "core/io/files.h"
#include "core/throw_error.h"

#include <cstdlib>
#include <filesystem>

namespace ZuEngine {

TemporaryFolder::TemporaryFolder() : path_(std::filesystem::temp_directory_path() / "marchfall-XXXXXX") {
    // mkdtemp writes the final name over the X's in path_ itself.
    if (!mkdtemp(path_.data())) {
        throwError<IOException>("Cannot create " + path_);
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::operator/(std::string_view name) const {
    return Paths::join(path_, name);
}

} // namespace ZuEngine
