// A whole boot on the simulated core, with a note of the steps that it passes.
#pragma once

#include <optional>

#include "tests/boot/unicorn/simulated_core.h"
#include "tests/harness/image.h"

// An image, and the kernel in it. That compresses, and has calls for the branch filter to convert.
struct sample_image {
    // `padding` bytes follow the stream, which leaves the size word unaligned.
    explicit sample_image(uint32_t kernel_size, uint32_t padding = 0);

    bytes kernel;
    bytes file;
    image_layout layout;
};

enum class step { enable, relocate, fix_got, decompress, sync, disable };
using steps = std::vector<step>;

std::ostream& operator<<(std::ostream& out, step shown);

class road {
public:
    // The board has memory on both sides of the bank that its device tree names, so an image can
    // lie anywhere around the kernel.
    static constexpr uint32_t memory_start = 0x80000000;
    static constexpr uint32_t kernel_address = 0x80208000;
    static constexpr uint32_t page_table = 0x80204000;
    static constexpr uint32_t far_above_the_kernel = 0x80300000;
    static constexpr uint32_t tree_address = 0x80380000;
    static constexpr uint32_t machine_number = 0x1234;

    // Loads the image, and leaves the core at its first byte as a legacy boot loader would.
    road(sample_image image, uint32_t load_address, uint32_t mode = svc_mode);

    // Moves with a relocation.
    uint32_t image_address() const { return image_address_; }
    uint32_t address_of(std::string_view symbol) const;

    // Stops in front of `symbol`, in whichever copy reaches it.
    void run_to(std::string_view symbol);

    // Runs into the kernel, and checks all that every kernel is promised.
    void finish();

    const sample_image image;
    simulated_core core;
    steps passed;
    uint32_t stack_depth = 0;

    struct {
        uint32_t address = kernel_address;
        uint32_t r1 = machine_number;
        uint32_t r2 = tree_address;
        uint32_t mode = svc_mode;
    } expected;

private:
    void follow(uint32_t address);

    uint32_t image_address_;
    std::optional<uint32_t> copy_address_;
};

// What road::tree_address holds.
const bytes& board_tree();
