/*
 * Serves the variable services from a map that tests fill directly, keyed by vendor and name.
 * Reading follows the firmware's protocol for sizes, and writing is accepted only in the form that
 * deletes.
 */
#include "tests/fake_firmware/variables.h"

#include <algorithm>

#include "tests/fake_firmware/guids.h"

namespace fake {
namespace {

constexpr uint32_t non_volatile = 1;
constexpr uint32_t boot_and_runtime_access = 6;

std::string key_of(const char16_t* name, const efi_guid& vendor) {
    return name_of(vendor) + ":" + narrow(name);
}

} // namespace

variables::variables(efi_runtime_services& services) {
    services.GetVariable = thunks<&variables::get>::service;
    services.SetVariable = thunks<&variables::set>::service;
}

// A read that is made to fail does its worst: it delivers the bytes and reports none.
efi_status variables::get(const char16_t* name, const efi_guid* vendor, uint32_t* attributes,
                          efi_uintn* size, void* data) {
    const std::string key = key_of(name, *vendor);
    const efi_status status = enter("GetVariable", key, *size);
    // Without a stored value there is nothing to deliver, so a failure that was asked for comes
    // first and "not found" second.
    if (!contains(key)) return failed(status) ? status : EFI_NOT_FOUND;

    const variable& stored = at(key);
    const bool fits = stored.value.size() <= *size;
    if (fits) std::ranges::copy(stored.value, static_cast<uint8_t*>(data));
    // Gives 7 for a non-volatile variable and 6 for others, even when the value does not fit.
    if (attributes)
        *attributes = boot_and_runtime_access | (stored.non_volatile ? non_volatile : 0);
    *size = failed(status) ? 0 : stored.value.size();
    // For a value of four bytes and room for one, nothing is copied, the size becomes 4 and the
    // buffer is too small. A failure that was asked for takes precedence.
    return failed(status) || fits ? status : EFI_BUFFER_TOO_SMALL;
}

efi_status variables::set(const char16_t* name, const efi_guid* vendor, uint32_t attributes,
                          efi_uintn size, const void* /*data*/) {
    const std::string key = key_of(name, *vendor);
    if (auto status = enter("SetVariable", key); failed(status)) return status;
    if (attributes != 0 || size != 0) return object("the stub may only delete");
    return erase(key) != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

} // namespace fake
