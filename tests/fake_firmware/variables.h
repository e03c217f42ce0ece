// The firmware's variables, each named as "global:SecureBoot" is: by its vendor and its own name.
#pragma once

#include <map>

#include "tests/fake_firmware/journal.h"
#include "tests/harness/bytes.h"
#include "uefi/firmware/services.h"

namespace fake {

struct variable {
    bytes value;
    bool non_volatile = false;
};

class variables : public single<variables>, public std::map<std::string, variable> {
public:
    explicit variables(efi_runtime_services& services);

private:
    efi_status get(const char16_t* name, const efi_guid* vendor, uint32_t* attributes,
                   efi_uintn* size, void* data);
    efi_status set(const char16_t* name, const efi_guid* vendor, uint32_t attributes,
                   efi_uintn size, const void* data);
};

} // namespace fake
