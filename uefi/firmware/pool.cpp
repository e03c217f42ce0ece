#include "uefi/firmware/pool.h"

#include "uefi/firmware/system.h"

pool_block::pool_block(efi_status failure) : status_(failure) {}

pool_block::pool_block(efi_memory_type type, uint32_t size) : size_(size) {
    status_ = boot_services().AllocatePool(type, size, &memory_);
}

pool_block::pool_block(pool_block&& other) noexcept {
    *this = std::move(other);
}

pool_block& pool_block::operator=(pool_block&& other) noexcept {
    release();
    memory_ = other.memory_;
    status_ = std::exchange(other.status_, EFI_NOT_READY);
    size_ = other.size_;
    table_ = other.table_;
    return *this;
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
