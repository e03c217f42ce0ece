// A UEFI application that switches secure boot on and ends the run. Its "initrd=" file holds the
// signed contents of db, KEK and PK, each behind its size.
#include "support/bytes.h"
#include "tests/bare_metal/semihosting.h"
#include "uefi/entry.h"
#include "uefi/firmware/lookup.h"
#include "uefi/options/files.h"

namespace {

constexpr efi_guid EFI_IMAGE_SECURITY_DATABASE_GUID = "d719b2cb-3d3a-4596-a3bc-dad00e67656f"_guid;

// Non-volatile, for boot and runtime services, written with time-based authentication.
constexpr uint32_t key_attributes = 0x27;

void enrol(const char16_t* name, const efi_guid& vendor, const uint8_t*& next) {
    const uint32_t size = load_le32(next);
    next += sizeof(size);
    print("%ls = 0x%lx\n", name,
          runtime_services().SetVariable(name, &vendor, key_attributes, size, next));
    next += size;
}

} // namespace

efi_status uefi_image_entry(efi_handle image_handle, efi_system_table* system_table) {
    uefi_system_table = system_table;
    const auto image = handle_protocol<efi_loaded_image_protocol>(image_handle);
    if (const auto keys =
            uefi_load_option_files(*image, u"initrd=", highest_address, highest_address)) {
        const uint8_t* next = keys.data();
        enrol(u"db", EFI_IMAGE_SECURITY_DATABASE_GUID, next);
        enrol(u"KEK", EFI_GLOBAL_VARIABLE, next);
        enrol(u"PK", EFI_GLOBAL_VARIABLE, next);
    }
    power_off();
}
