/*
 * Assembles the firmware's parts into a system table and runs the stub on it. The constructor
 * fills in the tables, the load options and the kernel's sizes, and resets a list of the stub's
 * globals. boot() then calls the entry point and ends with a returned status or a caught
 * hand-over. On the way, exit_boot_services() moves the journal's phase on, and
 * set_virtual_address_map() compares the stub's map with the firmware's.
 */
#include "tests/fake_firmware/machine.h"

#include <algorithm>
#include <cstring>

#include "uefi/entry.h"
#include "uefi/firmware/system.h"
#include "uefi/options/command_line.h"
#include "uefi/options/video.h"
#include "uefi/options/volume.h"
#include "uefi/tables/cpu_mode.h"
#include "uefi/text/console.h"

namespace fake {
namespace {

// Gives the variables back the values that they had at the first call.
template <auto&... Variables>
void reload() {
    // Copied once per list of variables, at the first call. So no stub code may have changed them
    // before the first machine is made.
    static const std::tuple as_loaded{Variables...};
    std::tie(Variables...) = as_loaded;
}

} // namespace

machine::machine(std::u16string_view load_options) {
    std::memcpy(&system.Hdr.Signature, "IBI SYST", 8);
    system.BootServices = &boot_services_;
    system.RuntimeServices = &runtime_services_;
    boot_services_.ExitBootServices = thunks<&machine::exit_boot_services>::service;
    runtime_services_.SetVirtualAddressMap = thunks<&machine::set_virtual_address_map>::service;

    image.DeviceHandle = handles.add({"boot-device", {}, {}});
    set_load_options(bytes_of(load_options.data(), load_options.size()));

    reload<uefi_console_level, uefi_cpu_mode_table_ptr, uefi_exit_was_called,
           uefi_opt_disable_pci_dma, uefi_opt_noinitrd, uefi_opt_novamap, uefi_text_to_device_path,
           uefi_video_request>();
    set_kernel_sizes(0x100000, 0x10000);
    uefi_system_table = &system;
}

void machine::set_load_options(const bytes& options) {
    image.LoadOptions = pool.keep(options);
    image.LoadOptionsSize = options.size();
}

std::optional<efi_status> machine::boot() {
    // Clears what the constructor set, so that the entry point has to take the table from its
    // argument.
    uefi_system_table = nullptr;
    try {
        const efi_status status = uefi_image_entry(image_handle, &system);
        // Success ends in the hand-over's exception, so a return has to carry a failure.
        if (!failed(status)) ignore(object("followed by a return with EFI_SUCCESS"));
        return status;
    } catch (const handover& received) {
        kernel = received;
        return std::nullopt;
    }
}

efi_status machine::exit_boot_services(efi_handle caller, efi_uintn map_key) {
    const efi_status status = enter("ExitBootServices");
    // Set before the checks: even a failed attempt leaves GetMemoryMap and ExitBootServices as the
    // only calls allowed.
    calls.phase = phase::exit_attempted;
    if (caller != image_handle) return object("not the image's handle");
    if (failed(status)) return status;
    // A stale key is no objection, since the stub may fetch the map again and retry.
    if (map_key != memory.key()) return EFI_INVALID_PARAMETER;
    calls.phase = phase::exited;
    return EFI_SUCCESS;
}

efi_status machine::set_virtual_address_map(efi_uintn size, efi_uintn stride, uint32_t version,
                                            efi_memory_descriptor* map) {
    if (auto status = enter("SetVirtualAddressMap"); failed(status)) return status;
    if (stride != memory::descriptor_size || version != memory::descriptor_version ||
        size % stride != 0)
        return object("not the firmware's kind of descriptor");

    virtual_map = descriptors_in(map, size);
    for (const memory_range& range : memory.map()) {
        const auto copies =
            std::ranges::count(virtual_map, range.start, &efi_memory_descriptor::PhysicalStart);
        // A runtime range has to start exactly one of the stub's descriptors, and any other range
        // none.
        if (copies != (range.attributes & runtime ? 1 : 0))
            return object("wrong about the range at " + hex(range.start));
    }
    return EFI_SUCCESS;
}

std::vector<efi_memory_descriptor> descriptors_in(const void* map, size_t size) {
    std::vector<efi_memory_descriptor> descriptors(size / memory::descriptor_size);
    const auto* next = static_cast<const uint8_t*>(map);
    for (efi_memory_descriptor& descriptor : descriptors) {
        // The step is the firmware's descriptor size, which need not equal the size of the struct.
        // Copying bytes asks for no alignment of the map.
        std::memcpy(&descriptor, next, sizeof(descriptor));
        next += memory::descriptor_size;
    }
    return descriptors;
}

} // namespace fake
