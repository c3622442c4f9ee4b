#pragma once

#include "core/support/temporary_folder.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace Kelvo::Marchfall {

/// The development server as a program of its own, as a player's machine meets it: on a free loopback port, with a
/// data folder and a content folder of its own, from its start until this object ends. It is the `marchfall-server`
/// beside the running program.
class ServerProcess {
public:
    /// `options` go on its command line, such as {"--session-lifetime", "1"}.
    explicit ServerProcess(const std::vector<std::string>& options = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// "http://127.0.0.1:<port>" and the path.
    std::string url(const std::string& path = {}) const { return root + path; }
    /// Runs one of its administrative commands on its data folder, such as {"ban", userId}; throws if it fails.
    void administer(const std::vector<std::string>& command) const;
    /// Ends it at once, as a crash or a pulled cable would.
    void kill();

    const std::string& contentFolder() const { return content; }

private:
    ZuEngine::TemporaryFolder folders;
    std::string data = folders / "data";
    std::string content = folders / "content";
    std::string root;
    pid_t process = 0;
};

} // namespace Kelvo::Marchfall
