#include "uefi/options/secure_boot.h"

#include "uefi/firmware/system.h"
#include "uefi/text/console.h"

namespace {

constexpr efi_guid MOK_VENDOR_GUID = "605dab50-e046-4300-abb6-3dd810dd8b23"_guid;

efi_status read_byte(const char16_t* name, const efi_guid& vendor, uint8_t& value,
                     uint32_t* attributes = nullptr) {
    efi_uintn size = sizeof(value);
    return runtime_services().GetVariable(name, &vendor, attributes, &size, &value);
}

// The first-stage loader sets this variable anew at each boot. A non-volatile one could have been
// planted by any operating system.
bool switched_off_by_machine_owner() {
    uint8_t state = 0;
    uint32_t attributes = 0;
    return !failed(read_byte(u"MokSBStateRT", MOK_VENDOR_GUID, state, &attributes)) &&
           !(attributes & EFI_VARIABLE_NON_VOLATILE) && state == 1;
}

} // namespace

uefi_secure_boot_state uefi_query_secure_boot_state() {
    uint8_t secure_boot = 0;
    const efi_status status = read_byte(u"SecureBoot", EFI_GLOBAL_VARIABLE, secure_boot);
    if (status == EFI_NOT_FOUND) return uefi_secure_boot_disabled;
    if (failed(status)) {
        uefi_report(UEFI_ERROR "Could not determine UEFI Secure Boot status.\n");
        return uefi_secure_boot_unknown;
    }

    uint8_t setup_mode = 0;
    ignore(read_byte(u"SetupMode", EFI_GLOBAL_VARIABLE, setup_mode));
    if (secure_boot == 0 || setup_mode == 1 || switched_off_by_machine_owner())
        return uefi_secure_boot_disabled;

    uefi_report(UEFI_INFO "UEFI Secure Boot is enabled.\n");
    return uefi_secure_boot_enabled;
}
