/*
 * Starts programs with files in a scratch folder as their standard streams, and reads those files
 * back once the program has ended. With no pipe to drain, several programs can run side by side
 * and be waited for in any order. The constructor starts the program, wait or terminate collects
 * it, and the destructor terminates one that nobody has collected.
 */
#include "tests/harness/process.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string read_text(const std::string& path) {
    const bytes contents = read_file(path);
    return {contents.begin(), contents.end()};
}

} // namespace

command operator+(command first, const command& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string to_string(const command& words) {
    std::string line;
    for (const std::string& word : words) {
        const bool plain = !word.empty() && word.find_first_of(" \\\";$") == std::string::npos;
        line += (line.empty() ? "" : " ") + (plain ? word : "'" + word + "'");
    }
    return line;
}

process::process(const command& words, std::span<const uint8_t> input) {
    // The order must match descriptors 0, 1 and 2, which serve as indices below.
    const std::string paths[] = {streams_.add("in", input), streams_.add("out", {}),
                                 streams_.add("err", {})};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, stream, paths[stream].c_str(), O_RDWR, 0);

    std::vector<char*> arguments;
    for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
    // The argument list must end in a null pointer. The others point into `words`, which outlives
    // the spawn.
    arguments.push_back(nullptr);

    pid_t id = 0;
    const int error = posix_spawnp(&id, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error instead of setting errno.
    if (error != 0) throw std::runtime_error{"cannot run " + words[0] + ": " + strerror(error)};
    id_ = id;
}

process::~process() {
    if (id_) terminate();
}

process_result process::terminate() {
    // The signal is a mere request, so wait still blocks until the program has gone.
    kill(id_.value(), SIGTERM);
    return wait();
}

process_result process::wait() {
    int status = 0;
    waitpid(id_.value(), &status, 0);
    // A collected process id may be given to another program, so the destructor must not signal
    // it. A second wait throws at value().
    id_.reset();
    // A program ended by SIGTERM, signal 15, gets status 143.
    return {.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            .output = read_text(streams_ / "out"),
            .errors = read_text(streams_ / "err")};
}

process_result run(const command& words, std::span<const uint8_t> input) {
    return process{words, input}.wait();
}

bytes output_of(const command& words, std::span<const uint8_t> input) {
    const process_result result = run(words, input);
    if (result.status != 0)
        throw std::runtime_error{to_string(words) + " failed:\n" + result.errors};
    return to_bytes(result.output);
}
