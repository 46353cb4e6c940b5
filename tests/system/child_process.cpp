/*
 * Starts a program with fork and execv and gathers its output until both streams end or the time
 * runs out. The parent prepares the descriptors before the fork, the child moves them onto 0, 1
 * and 2, and the parent then polls its ends and hands what is ready to Drain. The exit status or
 * signal is filled in last, after waitpid. Failures while setting up throw through Check.
 */
#include "tests/system/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace rostermark::test {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Reads what is there; false at the end (a pseudo-terminal says EIO when the
// other side has closed).
bool Drain(int fd, std::string& into) {
    // One read a call, at most 4096 bytes; the rest stays for the next round of poll.
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
    return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

}  // namespace

ChildResult RunChild(const ChildRun& run) {
    int errPipe[2];
    Check(::pipe2(errPipe, O_CLOEXEC) == 0, "pipe");
    int outRead = -1;  // the test's end of standard output, if it reads it
    int outWrite = -1; // the child's standard output
    switch (run.output) {
    case Output::Pipe:
    case Output::ClosedPipe: {
        int p[2];
        Check(::pipe2(p, O_CLOEXEC) == 0, "pipe");
        outRead = p[0];
        outWrite = p[1];
        // With no reader left before the fork, the child's first write already meets a broken
        // pipe. The -1 makes the loop below count standard output as ended.
        if (run.output == Output::ClosedPipe) {
            ::close(outRead);
            outRead = -1;
        }
        break;
    }
    case Output::File:
        // Without O_CREAT, so the file or device must exist already.
        outWrite = ::open(run.file.c_str(), O_WRONLY | O_CLOEXEC);
        Check(outWrite >= 0, "open the output file");
        break;
    case Output::Terminal: {
        Check(::openpty(&outRead, &outWrite, nullptr, nullptr, nullptr) == 0, "openpty");
        termios raw{};
        Check(::tcgetattr(outWrite, &raw) == 0, "tcgetattr");
        ::cfmakeraw(&raw);  // the bytes as written, no CR added before LF
        Check(::tcsetattr(outWrite, TCSANOW, &raw) == 0, "tcsetattr");
        ::fcntl(outRead, F_SETFD, FD_CLOEXEC);
        ::fcntl(outWrite, F_SETFD, FD_CLOEXEC);
        break;
    }
    case Output::Closed:
        break;
    }

    // The pointers lead into run.args, which outlives the call; execv needs the null at the end
    // and does not search PATH.
    std::vector<char*> argv;
    for (const auto& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    Check(pid >= 0, "fork");
    // The copies dup2 makes do not inherit close-on-exec, so the program keeps 0, 1 and 2 while
    // the original descriptors go. If execv fails, the child ends with status 127.
    if (pid == 0) {
        ::signal(SIGPIPE, run.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        for (const std::string& entry : run.environment) {
            const std::size_t is = entry.find('=');
            ::setenv(entry.substr(0, is).c_str(), entry.substr(is + 1).c_str(), 1);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        if (outWrite >= 0)
            ::dup2(outWrite, 1);
        else
            ::close(1);
        ::dup2(errPipe[1], 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    // The parent must drop its writing ends, or it would never see the end of the streams.
    if (outWrite >= 0) ::close(outWrite);

    ChildResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.seconds);
    bool errOpen = true, outOpen = outRead >= 0;
    while (errOpen || outOpen) {
        // Worked out anew each round, so output or an interrupted poll does not extend the bound.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // poll skips a negative descriptor and leaves its revents 0. Waiting on both keeps the
        // child from blocking on one full pipe while the other is read.
        pollfd fds[2] = {{errOpen ? errPipe[0] : -1, POLLIN, 0}, {outOpen ? outRead : -1, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (fds[0].revents != 0) errOpen = Drain(errPipe[0], result.err);
        if (fds[1].revents != 0) outOpen = Drain(outRead, result.out);
    }
    int status = 0;
    // Judged by the ends of the streams, not by the exit.
    result.finished = !errOpen && !outOpen;
    if (!result.finished) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(errPipe[0]);
    if (outRead >= 0) ::close(outRead);
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::string Describe(const ChildResult& r) {
    if (!r.finished) return "killed: still running at the bound\nstderr: " + r.err;
    return "exit " + std::to_string(r.exitStatus) + ", signal " + std::to_string(r.signal) +
           "\nstderr: " + r.err + "\nstdout: " + r.out.substr(0, 400);
}

}  // namespace rostermark::test
