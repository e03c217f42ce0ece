// Pool memory that gives itself back, unless it is left to the kernel.
#pragma once

#include <utility>

#include "uefi/firmware/services.h"

// Owns a block, or tells why there is none. This is the part of pool_ptr that needs no type.
class [[nodiscard]] pool_block {
public:
    // Out of line: owners are made and moved so often that inlining would bloat the image.
    [[gnu::noinline]] pool_block(efi_status failure = EFI_NOT_READY);
    [[gnu::noinline]] pool_block(pool_block&& other) noexcept;
    [[gnu::noinline]] pool_block& operator=(pool_block&& other) noexcept;
    ~pool_block() { release(); }

    explicit operator bool() const { return !failed(status_); }
    efi_status status() const { return status_; }
    uint32_t size() const { return size_; }

    // Makes the block a configuration table. Releasing it then removes the table first.
    efi_status install_as_table(const efi_guid& guid);

    void leave_to_kernel() { status_ = EFI_NOT_READY; }
    void release();

protected:
    [[gnu::noinline]] pool_block(efi_memory_type type, uint32_t size);

    void* memory_ = nullptr;

private:
    efi_status status_ = EFI_NOT_READY;
    uint32_t size_ = 0;
    const efi_guid* table_ = nullptr;
};

template <typename T>
class [[nodiscard]] pool_ptr : public pool_block {
public:
    using pool_block::pool_block;

    // `size` is in bytes. The memory is not cleared.
    static pool_ptr allocate(efi_memory_type type, uint32_t size = sizeof(T)) {
        return {type, size};
    }

    // Takes over what someone else allocated, whose size is then unknown.
    static pool_ptr adopt(T* memory) {
        pool_ptr block{memory ? EFI_SUCCESS : EFI_NOT_FOUND};
        block.memory_ = memory;
        return block;
    }

    T* get() const { return static_cast<T*>(memory_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    pool_ptr(efi_memory_type type, uint32_t size) : pool_block(type, size) {}
};
