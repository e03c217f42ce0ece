// The basic types of the UEFI Specification, in its 32-bit ARM binding.
#pragma once

#include <cstddef>
#include <cstdint>

using efi_uintn = uint32_t; // On the 64-bit host too, so that sizes overflow as on the target.
using efi_boolean = uint8_t;
using efi_physical_address = uint64_t;
using efi_handle = struct efi_opaque_handle*;
using efi_event = struct efi_opaque_event*;

// Holds the place of a function or a pointer that we never use.
using efi_unused = void*;

// The firmware's layouts, checked wherever pointers have the target's size.
#define EFI_ASSERT_SIZE(type, size) static_assert(sizeof(void*) != 4 || sizeof(type) == (size))
#define EFI_ASSERT_OFFSET(type, member, offset)                                                    \
    static_assert(sizeof(void*) != 4 || offsetof(type, member) == (offset))

enum [[nodiscard]] efi_status : efi_uintn{
    EFI_SUCCESS = 0,
    EFI_LOAD_ERROR = 0x80000001,
    EFI_INVALID_PARAMETER = 0x80000002,
    EFI_UNSUPPORTED = 0x80000003,
    EFI_BUFFER_TOO_SMALL = 0x80000005,
    EFI_NOT_READY = 0x80000006,
    EFI_OUT_OF_RESOURCES = 0x80000009,
    EFI_NOT_FOUND = 0x8000000e,
    EFI_TIMEOUT = 0x80000012,
};

// A warning counts as a failure too.
constexpr bool failed(efi_status status) {
    return status != EFI_SUCCESS;
}

// For a call whose failure leaves nothing to be done.
constexpr void ignore(efi_status /*status*/) {}
