/*
 * Runs the development server as a child process and steers it through its command line, its first
 * line of output and signals. The constructor blocks until the server has told its address.
 * Whoever ends a child also waits for it, so none stays behind as a zombie.
 */
#include "app/support/server_process.h"

#include "core/io/files.h"
#include "core/throw_error.h"
#include "engine/device/device.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Kelvo::Marchfall {

using namespace ZuEngine;
namespace {

std::string serverProgram() {
    return Engine::Device::executableFolder() + "/marchfall-server";
}

/// Starts the program with its output on `outputFd`, or where this program's goes when it is -1. It ends with this
/// program, however that ends.
pid_t spawn(const std::vector<std::string>& arguments, int outputFd) {
    // Filled before the fork, so the child allocates nothing; the pointers borrow from arguments,
    // and execv needs the null at the end.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t process = fork();
    if (process < 0)
        throwError<IOException>("Cannot start " + arguments[0] + ": " + std::strerror(errno));
    if (process == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; a changed parent id shows
        // that it died before.
        if (getppid() != parent)
            _exit(EXIT_FAILURE);
        if (outputFd >= 0)
            dup2(outputFd, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only if execv failed.
        _exit(127);
    }
    return process;
}

int waitFor(pid_t process) {
    int status = 0;
    while (waitpid(process, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& options) {
    Files::createDirectories(data);
    Files::createDirectories(content);
    int output[2];
    // Close-on-exec keeps both ends out of the server, except for the copy that dup2 puts on its
    // output.
    if (pipe2(output, O_CLOEXEC) != 0)
        throwError<IOException>("Cannot make a pipe");
    std::vector<std::string> arguments = {serverProgram(), "--port", "0", "--data", data, "--content", content};
    arguments.insert(arguments.end(), options.begin(), options.end());
    process = spawn(arguments, output[1]);
    // While this end stayed open here, the read below would never see the end of the pipe if the
    // server died silently.
    close(output[1]);

    // Its first line names where it listens.
    std::string line;
    char c = 0;
    while (read(output[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(output[0]);
    constexpr std::string_view prefix = "listening on ";
    if (!line.starts_with(prefix)) {
        // The destructor does not run for a constructor that throws, so the child is ended here.
        kill();
        throwError<IOException>("The server did not start: " + line);
    }
    root = line.substr(prefix.size());
}

ServerProcess::~ServerProcess() {
    if (process > 0) {
        ::kill(process, SIGTERM);
        waitFor(process);
    }
}

void ServerProcess::kill() {
    if (process > 0) {
        ::kill(process, SIGKILL);
        waitFor(process);
        // Keeps the destructor from signalling an id that the system may have given to another
        // process.
        process = 0;
    }
}

void ServerProcess::administer(const std::vector<std::string>& command) const {
    std::vector<std::string> arguments = {serverProgram(), "--data", data};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const int status = waitFor(spawn(arguments, -1));
    // Death by a signal counts as failure, as does the 127 of a program that could not be run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throwError<IOException>("The server's command failed: " + command.front());
}

} // namespace Kelvo::Marchfall
