// The development server, or one of its administrative commands. See docs/server.md.

#include "core/throw_error.h"
#include "server/admin.h"
#include "server/server.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fmt/core.h>
#include <optional>
#include <pthread.h>
#include <thread>

namespace {

/// Serves until SIGINT or SIGTERM.
int serve(DevServer::Settings settings) {
    // Blocked before any thread starts, so that every thread leaves them to the waiter below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // A client that goes away mid-reply is the server's to notice, not a reason to end.
    std::signal(SIGPIPE, SIG_IGN);
    DevServer::Server server(std::move(settings));
    server.bind();
    fmt::print("listening on {}\n", server.url());
    std::fflush(stdout);

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.run();
    // Also when the server ended by itself, so that the waiter ends. Every thread blocks the signal, so it only wakes
    // the waiter's sigwait.
    pthread_kill(waiter.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    waiter.join();
    return 0;
}

/// The command line's work. Its own failures of the command line are told as its parser tells them.
int run(int argc, char** argv) {
    CLI::App app("The development server: content, back end, accounts and cloud store, on a loopback address");
    DevServer::Settings settings;
    std::optional<int> port;
    double sessionLifetime = std::chrono::duration<double>(settings.sessionLifetime).count();
    app.add_option("--data", settings.dataFolder, "Folder of the server's database")->required();
    app.add_option("--port", port, "Port to listen on, 0 for any free one")->check(CLI::Range(0, 65535));
    app.add_option("--content", settings.contentFolder, "Folder that the content compiler published into");
    app.add_option("--host", settings.host, "Loopback address to listen on")->capture_default_str();
    app.add_option("--client-token", settings.clientToken, "The public client token of the deployment");
    app.add_option("--time-mask", settings.timeMask, "The authorization time mask of the deployment");
    app.add_option("--session-lifetime", sessionLifetime, "Seconds that a session lasts")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();

    std::string status;
    std::string userId;
    CLI::App* statusCommand = app.add_subcommand("status", "Sets what checkGameStatus answers");
    statusCommand->add_option("STATUS", status, "MAINTENANCE or OK")
        ->required()
        ->check(CLI::IsMember({"MAINTENANCE", "OK"}));
    CLI::App* banCommand = app.add_subcommand("ban", "The back end refuses the user from now on");
    banCommand->add_option("USER_ID", userId)->required();
    CLI::App* unbanCommand = app.add_subcommand("unban", "The back end takes the user again");
    unbanCommand->add_option("USER_ID", userId)->required();
    app.require_subcommand(0, 1);
    CLI11_PARSE(app, argc, argv);

    try {
        if (statusCommand->parsed())
            fmt::print("{}\n", DevServer::Admin::setGameStatus(settings.dataFolder, status));
        else if (banCommand->parsed())
            fmt::print("{}\n", DevServer::Admin::ban(settings.dataFolder, userId));
        else if (unbanCommand->parsed())
            fmt::print("{}\n", DevServer::Admin::unban(settings.dataFolder, userId));
        else if (!port || settings.contentFolder.empty())
            throw CLI::RequiredError("--port and --content");
        else {
            settings.port = *port;
            settings.sessionLifetime = std::chrono::milliseconds(static_cast<std::int64_t>(sessionLifetime * 1000));
            return serve(std::move(settings));
        }
        return 0;
    } catch (const CLI::Error& error) {
        return app.exit(error);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fputs("failed\n", stderr);
    }
    return 1;
}
