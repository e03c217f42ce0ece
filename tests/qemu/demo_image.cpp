/*
 * Loads prebuilt test programs and pairs an image with the checksum its kernel must report.
 */
#include "tests/qemu/demo_image.h"

bytes bare_metal_program(std::string_view name) {
    return read_file(project_path("build/arm/tests/bare_metal") / (std::string{name} + ".bin"));
}

bytes demo_kernel(uint32_t size) {
    bytes kernel = read_file(project_path("build/arm/tests/demo_kernel/demo_kernel.bin"));
    if (size > kernel.size()) kernel.resize(size);
    // The kernel carries its own size in its second word, which therefore has to be set after it
    // has grown.
    set_word_at(kernel, 4, kernel.size());
    return kernel;
}

demo_image::demo_image(const bytes& kernel)
    : contents(build_image(kernel)), path(folder.add("quarn.img", contents)) {
    const bytes line = output_of({"cksum"}, kernel);
    // The line break that cksum prints is dropped.
    cksum.assign(line.begin(), line.end() - 1);
}
