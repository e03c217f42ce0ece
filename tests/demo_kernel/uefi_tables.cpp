// The configuration tables that the demo kernel knows. Like any kernel, it has its own copy of
// their GUIDs.
#include <cstring>
#include <span>

#include "tests/bare_metal/semihosting.h"
#include "tests/demo_kernel/report.h"
#include "uefi/firmware/services.h"

namespace {

// `name` goes before the word "table" in the report, and has room for 15 characters and the NUL.
constexpr struct {
    efi_guid guid;
    char name[16];
} known_tables[] = {
    {"888eb0c6-8ede-4ff5-a8f0-9aee5cb977c2"_guid, "memory reserve"},
    {"800f683f-d08b-423a-a293-965c3c6fe2b4"_guid, "exit map"},
    {"ef79e4aa-3c3d-4989-b902-07a943e550d2"_guid, "cpu mode"},
    {"5568e427-68fc-4f3d-ac74-ca555231cc68"_guid, "ram disk"},
    {"1ce1e5bc-7ceb-42f2-81e5-8aadf180f57b"_guid, "seed"},
    {"e03fc20a-85dc-406e-b90e-4ab502371d95"_guid, "display"},
    {"b7799cb0-eca2-4943-9667-1fae07b747fa"_guid, "event log"},
    {"1e2ed096-30e2-4254-bd89-863bbef82325"_guid, "final events"},
};

// SetVirtualAddressMap turns the system table's own pointers into virtual ones.
phys_addr physical(phys_addr address, std::span<const uint8_t> map, uint32_t stride) {
    // Steps by the stride that came with the map and not by the size of the struct, since firmware
    // may use longer descriptors than the struct describes. A remainder shorter than one stride is
    // ignored.
    for (; map.size() >= stride; map = map.subspan(stride)) {
        const auto& range = *reinterpret_cast<const efi_memory_descriptor*>(map.data());
        // An address below the range wraps round to a huge offset, so the one comparison below
        // tests both ends. With two pages at 0x40000000, 0x40001234 gives 0x1234, which is less
        // than 0x2000; 0x3fffffff gives 2^64 - 1.
        const uint64_t offset = address - range.VirtualStart;
        if ((range.Attribute & EFI_MEMORY_RUNTIME) && offset < range.NumberOfPages * EFI_PAGE_SIZE)
            return range.PhysicalStart + offset;
    }
    // An address in no runtime range is taken to be physical already, as it is if the virtual map
    // was never set.
    return address;
}

} // namespace

void report_uefi_tables(phys_addr system_table, std::span<const uint8_t> map, uint32_t stride) {
    const auto& system = *to_pointer<efi_system_table>(system_table);
    // Only the pointer to the array is translated. The system table came by its physical address,
    // and the VendorTable pointers are printed as they stand.
    const phys_addr entries = physical(address_of(system.ConfigurationTable), map, stride);

    for (const auto& entry :
         std::span{to_pointer<efi_configuration_table>(entries), system.NumberOfTableEntries})
        for (const auto& known : known_tables)
            if (memcmp(&entry.VendorGuid, &known.guid, sizeof(efi_guid)) == 0)
                print("  %s table = %#x\n", known.name, address_of(entry.VendorTable));
}
