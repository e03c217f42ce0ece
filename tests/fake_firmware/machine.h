// A machine with the least firmware that can boot us, behind the real function tables, so that the
// stub runs unchanged. Devices are objects of their own, which plug into the machine that exists.
//
// Making a machine loads the stub afresh: its variables are reset, and any of its operations may
// then be called, not only its entry point.
#pragma once

#include "tests/fake_firmware/console.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/loader.h"
#include "tests/fake_firmware/pool.h"
#include "tests/fake_firmware/processor.h"
#include "tests/fake_firmware/tables.h"
#include "tests/fake_firmware/variables.h"
#include "uefi/firmware/protocols/loaded_image.h"

namespace fake {

class machine : public single<machine> {
    efi_boot_services boot_services_{};
    efi_runtime_services runtime_services_{};

public:
    explicit machine(std::u16string_view load_options = {});

    // Exactly these bytes, with no NUL added.
    void set_load_options(const bytes& options);

    // What the entry point returned, or nothing if the stub reached the hand-over.
    std::optional<efi_status> boot();

    journal calls;
    processor cpu;
    fake::memory memory{boot_services_};
    fake::pool pool{boot_services_};
    efi_system_table& system = *new (pool.keep(bytes(sizeof(efi_system_table)))) efi_system_table{};
    fake::tables tables{boot_services_, system};
    fake::console console{boot_services_, system};
    fake::variables variables{runtime_services_};
    fake::handles handles{boot_services_};

    efi_loaded_image_protocol image{};
    const efi_handle image_handle = handles.add({"image", {}, {{"loaded-image", &image}}});

    std::vector<efi_memory_descriptor> virtual_map; // As SetVirtualAddressMap accepted it.
    handover kernel{};

private:
    efi_status exit_boot_services(efi_handle caller, efi_uintn map_key);
    efi_status set_virtual_address_map(efi_uintn size, efi_uintn stride, uint32_t version,
                                       efi_memory_descriptor* map);
};

// Steps through a map by the firmware's stride.
std::vector<efi_memory_descriptor> descriptors_in(const void* map, size_t size);

} // namespace fake
