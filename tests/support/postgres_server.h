// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A throwaway PostgreSQL server of the test's own: a new cluster in a temporary folder,
// listening on a Unix socket in that folder only (no TCP port, so that test programs running
// side by side never meet), with trust authentication and the superuser "trelvo". PostgreSQL
// refuses to run as root, so as root its programs run as the user "postgres".

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace trelvo::test {

class PostgresServer {
public:
    static constexpr const char* bin = "/usr/lib/postgresql/15/bin";
    static constexpr int port = 5432;  // names the socket file in the server's own folder

    PostgresServer() {
        if (::geteuid() == 0) {
            run({"chown", "postgres", dir_.path().string()});
        }
        if (run(asServer({std::string(bin) + "/initdb", "-D", data(), "-A", "trust", "-U", "trelvo",
                          "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"})) != 0) {
            throw std::runtime_error("initdb failed: is postgresql-15 installed?");
        }
        start();
    }
    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    void start() {
        if (run(asServer({std::string(bin) + "/pg_ctl", "-D", data(), "-o",
                          "-k " + dir_.path().string() + " -p " + std::to_string(port) +
                              " -c listen_addresses='' -c fsync=off",
                          "-l", (dir_.path() / "log").string(), "-w", "start"})) != 0) {
            throw std::runtime_error("the PostgreSQL server did not start");
        }
        running_ = true;
    }

    // Stops the server at once: its clients' connections are cut, their transactions lost.
    void stop() {
        if (!running_) return;
        run(asServer(
            {std::string(bin) + "/pg_ctl", "-D", data(), "-m", "immediate", "-w", "stop"}));
        running_ = false;
    }

    // The libpq URI of the database `name` of this server.
    std::string uri(const std::string& name) const {
        return "postgresql:///" + name + "?host=" + dir_.path().string() +
               "&port=" + std::to_string(port) + "&user=trelvo";
    }

    // Makes a new, empty database and returns its name.
    std::string createDatabase() {
        const std::string name = "archive" + std::to_string(++databases_);
        if (run({std::string(bin) + "/createdb", "-h", dir_.path().string(), "-p",
                 std::to_string(port), "-U", "trelvo", name}) != 0) {
            throw std::runtime_error("createdb failed");
        }
        return name;
    }

private:
    std::string data() const { return (dir_.path() / "data").string(); }

    static std::vector<std::string> asServer(std::vector<std::string> argv) {
        if (::geteuid() == 0) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
        return argv;
    }

    // Runs a program with its output on the test's standard error; its exit status.
    static int run(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
        pid_t pid = 0;
        int status = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            ::waitpid(pid, &status, 0);
        }
        posix_spawn_file_actions_destroy(&actions);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir dir_;
    bool running_ = false;
    int databases_ = 0;
};

}  // namespace trelvo::test
