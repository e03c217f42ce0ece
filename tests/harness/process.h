// Other programs, run without a shell. One that is not installed throws, which fails the test.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "tests/harness/files.h"

using command = std::vector<std::string>;

command operator+(command first, const command& second);

// As it could be typed into a shell.
std::string to_string(const command& words);

struct process_result {
    int status; // The exit status, or 128 plus the signal.
    std::string output;
    std::string errors;
};

// A running program, which is terminated at the end of its scope.
class process {
public:
    explicit process(const command& words, std::span<const uint8_t> input = {});
    ~process();

    process_result wait();
    process_result terminate();

private:
    scratch_folder streams_;
    std::optional<pid_t> id_;
};

process_result run(const command& words, std::span<const uint8_t> input = {});

// The output of a program that must succeed.
bytes output_of(const command& words, std::span<const uint8_t> input = {});
