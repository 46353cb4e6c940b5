#pragma once
// Runs a program as a child process with a bound on its run time, with its
// standard output sent where a test wants it, and collects what it writes.

#include <filesystem>
#include <string>
#include <vector>

namespace rostermark::test {

enum class Output {
    Pipe,        // read by the test
    File,        // opened for writing: ChildRun::file
    Closed,      // no descriptor 1 at all
    ClosedPipe,  // a pipe whose reading end is already closed
    Terminal,    // a pseudo-terminal in raw mode, read by the test
};

struct ChildRun {
    std::vector<std::string> args;  // args[0] is the program
    Output output = Output::Pipe;
    std::filesystem::path file;     // for Output::File
    bool ignoreSigpipe = false;     // the child starts with SIGPIPE ignored
    std::vector<std::string> environment;  // NAME=value, set in the child's environment
    int seconds = 60;               // then it is killed
};

struct ChildResult {
    bool finished = false;  // false: killed at the bound
    int exitStatus = -1;    // when it exited
    int signal = 0;         // when a signal ended it
    std::string out;        // Output::Pipe and Output::Terminal
    std::string err;
};

ChildResult RunChild(const ChildRun& run);

// For failure messages.
std::string Describe(const ChildResult& r);

}  // namespace rostermark::test
