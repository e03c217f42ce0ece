// The configuration tables, by the names of their GUIDs.
#pragma once

#include "tests/fake_firmware/journal.h"
#include "uefi/firmware/services.h"

namespace fake {

class tables : public single<tables> {
public:
    tables(efi_boot_services& services, efi_system_table& system);

    // Unlike the service, this does not look for an entry to replace.
    void add(std::string_view name, void* table);

    uint8_t* find(std::string_view name) const; // Null if there is none.
    lines names() const;                        // In the order of their installation.
    bool point_at(const void* memory) const;

private:
    efi_status install(const efi_guid* guid, void* table);
    void publish();

    efi_system_table& system_;
    std::vector<efi_configuration_table> entries_;
};

} // namespace fake
