#include "uefi/firmware/pool.h"

#include "uefi/firmware/system.h"

void pool_block::take_from_pool(efi_memory_type type, uint32_t size) {
    status_ = boot_services().AllocatePool(type, size, &memory_);
    size_ = size;
}

efi_status pool_block::install_as_table(const efi_guid& guid) {
    const efi_status status = boot_services().InstallConfigurationTable(&guid, memory_);
    if (!failed(status)) table_ = &guid;
    return status;
}

void pool_block::release() {
    if (!*this || uefi_exit_was_called) return;
    if (table_) ignore(boot_services().InstallConfigurationTable(table_, nullptr));
    ignore(boot_services().FreePool(memory_));
    status_ = EFI_NOT_READY;
}

void pool_block::swap(pool_block& other) {
    std::swap(memory_, other.memory_);
    std::swap(status_, other.status_);
    std::swap(size_, other.size_);
    std::swap(table_, other.table_);
}
