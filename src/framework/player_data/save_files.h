#pragma once

#include "core/error_ptr.h"
#include "framework/player_data/fwd.h"

#include <vector>

/// The save on disk. A file's extension says how its text is stored: ".json" plainly, ".ba" as Base64 and ".ii" with
/// every byte inverted. While a file is being replaced, its old content is also in "<file>.backup".
namespace ZuGameEngine::SaveFiles {

/// The document in the first of the files that can be read, by itself or from its backup; a new document when there is
/// no file at all. A file that cannot be read is set aside before a later one, or its backup, is used, since the next
/// write would replace it. Throws DamagedSaveException, naming the files and setting none aside, when there are files
/// and none can be read.
LocalUserDataPtr load(const std::vector<std::string>& paths);

/// Renames a save that cannot be used to "<file>.damaged-N", with the first N that is free, and answers that name.
/// Its bytes stay as they are.
std::string setAside(const std::string& path);

/// How the write of one file went.
struct WriteReport {
    ErrorPtr error;
    bool hadBackup = false;
    ErrorPtr backupError; ///< The backup could not be removed or put back; the file itself is whole.
};

/// Touches nothing but the files, so any thread may call it.
std::vector<WriteReport> write(const std::vector<std::string>& paths, std::string_view text);
/// Logs what went wrong, and answers the first failed write's error.
ErrorPtr logFailures(const std::vector<WriteReport>& reports);

} // namespace ZuGameEngine::SaveFiles
