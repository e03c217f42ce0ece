// Volumes and their files.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

inline constexpr uint64_t EFI_FILE_MODE_READ = 1;
inline constexpr uint64_t EFI_FILE_DIRECTORY = 0x10;
constexpr efi_guid EFI_FILE_INFO_ID = "09576e92-6d3f-11d2-8e39-00a0c969723b"_guid;

// The file's name follows.
struct efi_file_info {
    uint64_t Size;
    uint64_t FileSize;
    uint64_t PhysicalSize;
    uint8_t CreateTime[16], LastAccessTime[16], ModificationTime[16];
    uint64_t Attribute;
};

EFI_ASSERT_SIZE(efi_file_info, 80);

struct efi_file_protocol {
    uint64_t Revision;
    efi_status (*Open)(efi_file_protocol*, efi_file_protocol** opened, const char16_t* name,
                       uint64_t mode, uint64_t attributes);
    efi_status (*Close)(efi_file_protocol*);
    efi_unused Delete;
    efi_status (*Read)(efi_file_protocol*, efi_uintn* size, void* buffer);
    efi_unused Write, GetPosition, SetPosition;
    efi_status (*GetInfo)(efi_file_protocol*, const efi_guid* type, efi_uintn* size, void* buffer);
};

EFI_ASSERT_OFFSET(efi_file_protocol, Read, 0x14);
EFI_ASSERT_OFFSET(efi_file_protocol, GetInfo, 0x24);

struct efi_simple_file_system_protocol {
    static constexpr efi_guid guid = "964e5b22-6459-11d2-8e39-00a0c969723b"_guid;

    uint64_t Revision;
    efi_status (*OpenVolume)(efi_simple_file_system_protocol*, efi_file_protocol** root);
};
