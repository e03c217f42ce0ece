#include "uefi/firmware/system.h"

#include <cstring>
#include <span>

efi_system_table* uefi_system_table = nullptr;
bool uefi_exit_was_called = false;

void* uefi_find_config_table(const efi_guid& guid) {
    const std::span tables{uefi_system_table->ConfigurationTable,
                           uefi_system_table->NumberOfTableEntries};
    for (const efi_configuration_table& entry : tables)
        if (memcmp(&entry.VendorGuid, &guid, sizeof(guid)) == 0) return entry.VendorTable;
    return nullptr;
}
