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
    for (std::string name; lines >> std::hex >> offset >> kind >> name;) {
        const bool in_text = kind == 'T' || kind == 'W';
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

uint32_t symbol_offset(std::string_view name) {
    static const symbol_table symbols = read_fixed_symbols();
    const auto symbol = symbols.find(name);
    if (symbol == symbols.end())
        throw std::runtime_error{std::string{name} + " has no fixed place in the image"};
    return symbol->second;
}
