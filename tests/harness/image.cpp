/*
 * Makes boot images by running the project's scripts in a scratch folder, and finds places in them
 * in two ways. Symbols with a fixed place are read from the prebuilt ELF file, whereas whatever
 * moves with the payload is worked out from words of the image itself.
 */
#include "tests/harness/image.h"

#include <map>
#include <sstream>

namespace {

using symbol_table = std::map<std::string, uint32_t, std::less<>>;

symbol_table read_fixed_symbols() {
    const bytes listing = output_of({"arm-none-eabi-nm", "--extern-only", "--defined-only",
                                     project_path("build/arm/image/quarn.elf")});
    std::istringstream lines{std::string{listing.begin(), listing.end()}};

    symbol_table symbols;
    uint32_t offset = 0;
    char kind = 0;
    // Each line of nm holds value, kind and name. std::hex stays set on the stream, and the loop
    // ends when no full triple is left.
    for (std::string name; lines >> std::hex >> offset >> kind >> name;) {
        const bool in_text = kind == 'T' || kind == 'W';
        // This name is kept out because its place depends on the payload, so that symbol_offset
        // throws for it.
        if (in_text && name != "boot_payload_size") symbols[name] = offset;
    }
    return symbols;
}

} // namespace

bytes build_image(std::span<const uint8_t> kernel, const command& options) {
    const scratch_folder folder;
    output_of(command{project_path("scripts/build-image")} + options +
              command{folder.add("kernel", kernel), "-o", folder / "image"});
    return read_file(folder / "image");
}

bytes link_image(std::span<const uint8_t> payload, uint32_t kernel_size) {
    const scratch_folder folder;
    folder.add("payload.xz", payload);
    // The script works in its current folder: it finds payload.xz there and leaves quarn.elf for
    // objcopy.
    output_of({"env", "--chdir", folder.path(), project_path("scripts/lib/link-image"),
               project_path("build/arm/image"), std::to_string(kernel_size), "0"});
    output_of({"arm-none-eabi-objcopy", "-O", "binary", folder / "quarn.elf", folder / "image"});
    return read_file(folder / "image");
}

uint32_t symbol_offset(std::string_view name) {
    // nm runs at the first call, and later calls share its table.
    static const symbol_table symbols = read_fixed_symbols();
    const auto symbol = symbols.find(name);
    if (symbol == symbols.end())
        throw std::runtime_error{std::string{name} + " has no fixed place in the image"};
    return symbol->second;
}

image_layout::image_layout(std::span<const uint8_t> image) {
    const uint32_t image_end = word_at(image, 0x2c);
    const uint32_t ext_table = word_at(image, 0x38);
    size_word = word_at(image, ext_table + 8);
    // An image_end of 0x5200 gives data 0x5000, bss_end 0x5618, stack_top 0x6618 and heap_end
    // 0x16618.
    data = image_end - 0x200;
    bss = image_end;
    bss_end = bss + 0x418;
    stack_top = bss_end + 0x1000;
    heap_end = stack_top + 0x10000;
}
