// What the demo kernel finds through its device tree.
#include <algorithm>
#include <libfdt.h>
#include <span>

#include "support/bytes.h"
#include "tests/bare_metal/semihosting.h"
#include "tests/demo_kernel/report.h"

namespace {

void report_property(const char* name, std::span<const uint8_t> value) {
    const auto printable = [](uint8_t byte) { return byte >= ' '; };
    print("  /chosen/%s = ", name);
    // Text is tried first, so four bytes such as "abc" and its NUL print as a string and not as a
    // number. A lone NUL is too short for text and prints as a byte count, and a NUL in the middle
    // also rules text out.
    if (value.size() > 1 && value.back() == '\0' &&
        std::ranges::all_of(value.first(value.size() - 1), printable))
        print("\"%s\"\n", value.data());
    else if (value.size() == 4)
        print("%#x\n", load_be32(value.data()));
    else if (value.size() == 8)
        print("%#llx\n", uint64_t{load_be32(value.data())} << 32 | load_be32(value.data() + 4));
    else
        print("%u bytes\n", value.size());
}

// 0 if there is no such property.
uint32_t cell_in(const void* tree, int node, const char* name, int index = 0) {
    const auto* cells = static_cast<const fdt32_t*>(fdt_getprop(tree, node, name, nullptr));
    return cells ? fdt32_ld(cells + index) : 0;
}

// 0 too if it is out of reach.
phys_addr address_in(const void* tree, int node, const char* name) {
    // The address is two cells, high half first. A high half other than 0 means 4 GiB or more,
    // which a 32-bit pointer cannot reach.
    return cell_in(tree, node, name) == 0 ? cell_in(tree, node, name, 1) : 0;
}

void report_pci_bridges(const void* tree) {
    // Without such a host the offset is negative, fdt_getprop finds nothing, bus_0 becomes 0 and
    // the loop does not start.
    const int host = fdt_node_offset_by_compatible(tree, -1, "pci-host-ecam-generic");
    const phys_addr bus_0 = address_in(tree, host, "reg");
    for (uint32_t device = 0; bus_0 != 0 && device < 32; ++device) {
        // In ECAM each device has 32 KiB, for eight functions of 4 KiB. This is function 0 of the
        // device; device 3 is at 0x18000.
        const auto* config = to_pointer<volatile uint16_t>(bus_0 + (device << 15));
        // The registers are read as 16-bit words, hence the halved offsets. 0x0604 is the class of
        // a PCI-to-PCI bridge, and an empty slot, which reads as all ones, does not match it. Bit
        // 2 of the command register at 0x04 is the bus master enable.
        if (config[0x0a / 2] == 0x0604)
            print("  pci bridge %u bus master = %s\n", device, config[0x04 / 2] & 4 ? "on" : "off");
    }
}

} // namespace

void report_device_tree(const void* tree) {
    const int chosen = fdt_path_offset(tree, "/chosen");
    int property = 0;
    fdt_for_each_property_offset(property, tree, chosen) {
        const char* name = nullptr;
        int size = 0;
        const void* value = fdt_getprop_by_offset(tree, property, &name, &size);
        report_property(name, {static_cast<const uint8_t*>(value), static_cast<size_t>(size)});
    }

    // 0 stands for a missing property as well as for an address out of reach, and either way the
    // UEFI report is left out.
    if (const phys_addr system_table = address_in(tree, chosen, "quarn,uefi-system-table"))
        report_uefi_tables(system_table,
                           {to_pointer(address_in(tree, chosen, "quarn,uefi-mmap-start")),
                            cell_in(tree, chosen, "quarn,uefi-mmap-size")},
                           cell_in(tree, chosen, "quarn,uefi-mmap-desc-size"));
    report_pci_bridges(tree);
}
