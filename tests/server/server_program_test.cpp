/*
 * Runs the server's executable as a child process and checks it from outside, through HTTP
 * requests, exit codes and signals. `launch` starts a long-running server on the fixture's data
 * and content folders, reads the port from the first line it prints and stores it in the fixture's
 * `port`, where the inherited request helpers find it. `runCommand` starts the same executable for
 * one short command and waits for it to end. The two processes meet in the data folder, so a
 * command given there has to show in the running server's next reply. Every child is owned by a
 * `Program`, which kills and reaps it if the test has not done so.
 */
#include "core/io/files.h"
#include "server/server_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DevServer {
namespace {

using ZuEngine::Json;

/// The server program, started as a player's machine or a script would.
class Program {
public:
    // The program's name goes in first, since an insertion can move the strings and `argv` points
    // straight into them. They live as long as this by-value parameter, which covers the spawn.
    explicit Program(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), SERVER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // The argument list of a new process ends at a null pointer, not at a count.
        argv.push_back(nullptr);

        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child, in this order: standard output becomes the pipe's write
        // end, the read end is closed, and error messages are dropped.
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        EXPECT_EQ(posix_spawn(&pid, SERVER_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must let go of its own write end. While it is open the pipe never reports its
        // end, and `firstLine` would hang on a program that died without printing.
        close(pipe[1]);
        output = pipe[0];
    }

    ~Program() {
        // A reaped child has pid -1, and `kill` with -1 would signal every process this user may
        // signal, hence the check. A child still running is killed and then waited for, so that no
        // zombie stays behind.
        if (pid > 0) {
            kill(pid, SIGKILL);
            wait();
        }
        close(output);
    }

    // Blocks until a whole line has come. Reading byte by byte leaves whatever follows the newline
    // in the pipe; if the program ends first, the result is what it had printed, perhaps nothing.
    std::string firstLine() {
        std::string line;
        char c = 0;
        while (read(output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Blocks until the child ends. An exit gives its code, zero or more; a death by signal gives
    // the signal's number negated, so SIGKILL answers -9.
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        // From here on the number may belong to another process, so the destructor must not use
        // it.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    // The child until it has been reaped, then -1. Whoever reaps it outside `wait` has to reset
    // this too, as `runCommand` does.
    pid_t pid = -1;

private:
    int output = -1;
};

/// Its exit code; a command still running after ten seconds is stopped and answers -1.
int runCommand(std::vector<std::string> arguments) {
    Program program(std::move(arguments));
    // 1000 tries, 10 ms apart, make the ten seconds. WNOHANG answers 0 while the child runs, so
    // the loop goes on until the child's own pid comes back.
    for (int tries = 0; tries < 1000; ++tries) {
        int status = 0;
        if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
            program.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        usleep(10'000);
    }
    // Leaving the function destroys `program`, which kills the command that overran.
    return -1;
}

class ServerProgramTest : public ServerTest {
protected:
    // The content folder has to exist before `launch`, because the program refuses to start with
    // one that is missing.
    void SetUp() override {
        ZuEngine::Files::createDirectories(content);
        publish("systemService/checkGameStatus.json", R"({"cdnUrl":""})");
    }

    /// Starts the program and points this test's requests at it.
    std::unique_ptr<Program> launch() {
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        auto program =
            std::make_unique<Program>(std::vector<std::string>{"--port", "0", "--data", data, "--content", content});
        const std::string line = program->firstLine();
        const std::string prefix = "listening on http://127.0.0.1:";
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        port = line.starts_with(prefix) ? std::stoi(line.substr(prefix.size())) : 0;
        return program;
    }

    int status() { return post("/systemService/checkGameStatus", Json::object(), clientToken()).status; }
};

TEST_F(ServerProgramTest, AdministrativeCommandsTakeEffectAtOnceAndASignalStopsIt) {
    const std::unique_ptr<Program> server = launch();
    EXPECT_EQ(status(), 200);
    const Json login = newUser();
    const std::string userId = login.at("profile").getString("userId");
    const auto connectivity = [&] {
        return postText("/systemService/checkConnectivity", "",
                        userAuthorization(userId, login.getString("sessionToken")));
    };

    // The command has ended by the time `runCommand` returns, and the request follows without a
    // pause, so the server has to notice the change by itself at once.
    ASSERT_EQ(runCommand({"--data", data, "status", "MAINTENANCE"}), 0);
    const Reply maintenance = post("/systemService/checkGameStatus", Json::object(), clientToken());
    EXPECT_EQ(maintenance.status, 503);
    EXPECT_EQ(maintenance.message(), "MAINTENANCE");
    EXPECT_EQ(connectivity().message(), "MAINTENANCE");
    ASSERT_EQ(runCommand({"--data", data, "status", "OK"}), 0);
    EXPECT_EQ(status(), 200);

    ASSERT_EQ(runCommand({"--data", data, "ban", userId}), 0);
    const Reply banned = logInReply(userId, login.getString("sessionToken"));
    EXPECT_EQ(banned.status, 403);
    EXPECT_EQ(banned.message(), "BANNED");
    EXPECT_EQ(connectivity().message(), "BANNED");
    ASSERT_EQ(runCommand({"--data", data, "unban", userId}), 0);
    EXPECT_EQ(connectivity().status, 200);

    kill(server->pid, SIGTERM);
    // A zero means that the program caught SIGTERM and left in order; the bare signal would have
    // given a negative number.
    EXPECT_EQ(server->wait(), 0);
}

TEST_F(ServerProgramTest, RefusesWhatItCannotDo) {
    const std::unique_ptr<Program> running = launch();
    // The first entry asks for the port that `running` holds, so that server has to live through
    // the whole loop. It names a data folder of its own, which leaves the port as the thing in
    // dispute.
    const std::vector<std::vector<std::string>> refused = {
        {"--port", std::to_string(port), "--data", folders / "other", "--content", content},
        {"--port", "0", "--data", data, "--content", content, "--host", "0.0.0.0"},
        {"--port", "0", "--data", data, "--content", content, "--host", "192.168.1.2"},
        {"--port", "0", "--data", data, "--content", content, "--host", "localhost"},
        {"--port", "0", "--data", data, "--content", folders / "missing"},
        {"--port", "0", "--data", data},
        {"--data", data, "status", "CLOSED"},
        {"--data", data, "ban", "nobody"},
    };
    for (const auto& arguments : refused)
        EXPECT_GT(runCommand(arguments), 0) << arguments.back(); // refused, neither crashed nor left running
}

} // namespace
} // namespace DevServer
