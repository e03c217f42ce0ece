// Device paths: chains of nodes, at any alignment.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

inline constexpr uint8_t MEDIA_DEVICE_PATH = 0x04;
inline constexpr uint8_t MEDIA_VENDOR_DP = 0x03;
inline constexpr uint8_t MEDIA_FILEPATH_DP = 0x04;
inline constexpr uint8_t END_DEVICE_PATH_TYPE = 0x7f;
inline constexpr uint8_t END_ENTIRE_DEVICE_PATH_SUBTYPE = 0xff;

// The header of a node. Its data follow.
struct [[gnu::packed]] efi_device_path {
    uint8_t Type;
    uint8_t SubType;
    uint16_t Length; // With this header.
};

EFI_ASSERT_SIZE(efi_device_path, 4);

struct efi_device_path_from_text_protocol {
    static constexpr efi_guid guid = "05c99a21-c70f-4ad2-8a5f-35df3343f51e"_guid;

    efi_unused ConvertTextToDeviceNode;
    efi_device_path* (*ConvertTextToDevicePath)(const char16_t* text); // In pool memory.
};
