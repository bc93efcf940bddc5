#pragma once

// A program of ours run by a test: started with its arguments, its standard output read line
// by line, and ended (SIGTERM, then SIGKILL) when the object goes. Servers it starts listen on
// loopback ports they pick and say so on their first line.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

class ChildProcess {
public:
    /// `errors`: a file for its standard error ("" keeps the test's).
    explicit ChildProcess(std::vector<std::string> args, const std::string& errors = "") {
        int pipe[2] = {-1, -1};
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "cannot make a pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        if (!errors.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << args[0];
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        m_out = pipe[0];
    }
    ~ChildProcess() {
        Stop();
        if (m_out >= 0) {
            ::close(m_out);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// The next line of its standard output, waiting at most `seconds`; nothing at its end.
    std::optional<std::string> ReadLine(double seconds = 30.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_out < 0) {
                return std::nullopt;
            }
            pollfd fd{m_out, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    /// Every line until its output ends (bounded by `seconds`).
    std::vector<std::string> ReadAll(double seconds = 120.0) {
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            auto line = ReadLine(std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count());
            if (!line) {
                break;
            }
            lines.push_back(std::move(*line));
        }
        return lines;
    }
    /// Waits for it to end by itself (bounded); its exit status, or -1.
    int Wait(double seconds = 120.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    /// Ends it at once, as a crash would.
    void Kill() { Signal(SIGKILL); }
    void Stop() { Signal(SIGTERM); }
    [[nodiscard]] pid_t Pid() const noexcept { return m_pid; }

private:
    void Signal(int signal) {
        if (m_pid <= 0) {
            return;
        }
        ::kill(m_pid, signal);
        for (int i = 0; i < 250; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

/// dorrik-server on a free loopback port: the port it said on its first line (0 if it did not).
class ServerProcess {
public:
    explicit ServerProcess(const std::string& executable, std::vector<std::string> extra = {},
                           const std::string& errors = "")
        : m_child(
              [&] {
                  std::vector<std::string> args{executable, "--bind", "127.0.0.1", "--port", "0"};
                  args.insert(args.end(), extra.begin(), extra.end());
                  return args;
              }(),
              errors) {
        const auto line = m_child.ReadLine(30.0);
        if (!line || line->rfind("listening on ", 0) != 0) {
            ADD_FAILURE() << "the server did not say where it listens: " << line.value_or("(nothing)");
            return;
        }
        m_port = static_cast<std::uint16_t>(std::stoi(line->substr(13)));
    }
    [[nodiscard]] std::uint16_t Port() const noexcept { return m_port; }
    ChildProcess& Child() noexcept { return m_child; }

private:
    ChildProcess m_child;
    std::uint16_t m_port = 0;
};

}  // namespace testsupport
