// Runs QEMU, with a time limit and without a network, and reads the demo kernel's report.
#pragma once

#include <gmock/gmock.h>
#include <map>

#include "tests/harness/hex.h"
#include "tests/qemu/demo_image.h"

inline constexpr uint32_t virt_ram = 0x40000000;

// The "virt" board with a Cortex-A15. `features` are such as ",virtualization=on".
command virt(const std::string& features = "", uint32_t megabytes = 512);

// Puts a file in memory. With `enter`, the processor starts at its first byte.
command load_at(uint32_t address, const std::string& path, bool enter = false);

command emulator_command(const command& options);

// False if the file still holds nothing when the emulator's time is over.
bool wait_for_file(const std::string& path);

// One run, from power-on to power-off. While it is in scope, any failed expectation shows the
// command and the console.
class boot {
public:
    explicit boot(const command& options);

    const std::string& console() const { return console_; }

    // A line "name = value" of the report; empty if there is none.
    std::string operator[](const std::string& name) const;
    uint32_t number(const std::string& name) const;

    // What holds on both roads: every byte of the kernel, r0, and the MMU and the data cache off.
    void expect_kernel_of(const demo_image& image) const;

private:
    std::string console_;
    std::map<std::string, std::string> report_;
    std::optional<testing::ScopedTrace> trace_;
};

// Keeps the RAM of a "virt" board of 512 MiB, so that a test can follow the kernel's pointers.
class guest_memory {
public:
    command options() const;
    bytes read(uint32_t address, uint32_t size) const;
    uint32_t word(uint32_t address) const { return word_at(read(address, 4), 0); }

private:
    scratch_folder folder_;
};
