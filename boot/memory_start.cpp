#include "boot/memory_start.h"

#include <algorithm>
#include <cstring>
#include <libfdt.h>
#include <span>

#include "support/bytes.h"
#include "support/integers.h"
#include "support/libfdt/tree_safety.h"

namespace {

constexpr uint32_t cell_size = sizeof(fdt32_t);

// Empty, with a null data(), when the node has no such property.
using property = std::span<const uint8_t>;

property find_property(const void* tree, int node, const char* name) {
    int length = 0;
    const void* value = node < 0 ? nullptr : fdt_getprop(tree, node, name, &length);
    if (!value) return {};
    return {static_cast<const uint8_t*>(value), static_cast<size_t>(length)};
}

// Cut off at 4 GiB, which is as far as the loader can reach.
struct memory_range {
    phys_addr first = 1;
    phys_addr last = 0;

    bool empty() const { return first > last; }
    bool contains(phys_addr address) const { return first <= address && address <= last; }

    memory_range within(memory_range other) const {
        return {std::max(first, other.first), std::min(last, other.last)};
    }
};

// How the tree writes an address and a size.
struct entry_format {
    uint32_t address_cells;
    uint32_t size_cells;

    bool supported() const {
        return (address_cells == 1 || address_cells == 2) && (size_cells == 1 || size_cells == 2);
    }

    uint32_t size() const { return (address_cells + size_cells) * cell_size; }

    memory_range read(const uint8_t* entry) const {
        const uint64_t start = boot_fdt_read_cells(entry, address_cells);
        const uint64_t length = boot_fdt_read_cells(entry + address_cells * cell_size, size_cells);
        if (!fits_32_bits(start) || length == 0) return {};

        const auto first = static_cast<phys_addr>(start);
        return {first, first + std::min(saturate_to_32_bits(length - 1), highest_address - first)};
    }
};

property banks_of(const void* tree, int node) {
    static constexpr char memory[] = "memory";
    const property type = find_property(tree, node, "device_type");
    if (type.size() < sizeof(memory) ||
        strcmp(reinterpret_cast<const char*>(type.data()), memory) != 0)
        return {};

    const property usable = find_property(tree, node, "quarn,usable-memory");
    return usable.data() ? usable : find_property(tree, node, "reg");
}

} // namespace

uint32_t boot_fdt_root_cells(const void* tree, const char* name) {
    const property cells = find_property(tree, fdt_path_offset(tree, "/"), name);
    return cells.size() >= cell_size ? load_be32(cells.data()) : 1;
}

uint64_t boot_fdt_read_cells(const uint8_t* cells, uint32_t count) {
    const uint64_t first = load_be32(cells);
    return count == 2 ? first << 32 | load_be32(cells + cell_size) : first;
}

phys_addr boot_find_memory_start(phys_addr estimate, const void* boot_params) {
    const auto* tree = static_cast<const uint8_t*>(boot_params);
    if (!tree || load_be32(tree) != FDT_MAGIC || !libfdt_can_walk(tree)) return estimate;

    const entry_format format{boot_fdt_root_cells(tree, "#address-cells"),
                              boot_fdt_root_cells(tree, "#size-cells")};
    if (!format.supported()) return estimate;

    // A window confines the kernel to a part of RAM, wherever the image was loaded.
    const property window =
        find_property(tree, fdt_path_offset(tree, "/chosen"), "quarn,usable-memory-range");
    const bool confined = window.size() >= format.size();

    phys_addr lowest = highest_address;
    for (int node = -1; (node = fdt_next_node(tree, node, nullptr)) >= 0;) {
        for (property banks = banks_of(tree, node); banks.size() >= format.size();
             banks = banks.subspan(format.size())) {
            memory_range bank = format.read(banks.data());
            if (confined)
                bank = bank.within(format.read(window.data()));
            else if (bank.contains(estimate))
                return estimate;
            if (!bank.empty()) lowest = std::min(lowest, bank.first);
        }
    }

    // Above the last 2 MiB boundary there is none to round up to. No bank at all counts as that.
    constexpr uint32_t alignment = 2 * MiB;
    return lowest > align_down(highest_address, alignment) ? estimate : align_up(lowest, alignment);
}
