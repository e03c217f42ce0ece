// The demo kernel, the image made of it, and the other programs of the ARM build.
#pragma once

#include "tests/harness/image.h"

// One of tests/bare_metal, such as "mmu_off".
bytes bare_metal_program(std::string_view name);

// Grown with zeros to `size`, if that is larger. Its checksum covers all of it.
bytes demo_kernel(uint32_t size = 0);

struct demo_image {
    explicit demo_image(const bytes& kernel = demo_kernel());

    scratch_folder folder;
    bytes contents;
    std::string path;
    std::string cksum; // What the kernel must report.
};
