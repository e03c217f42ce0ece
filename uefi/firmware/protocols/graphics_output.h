// Graphics devices and their modes.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

enum efi_graphics_pixel_format : int32_t {
    PixelRedGreenBlueReserved8BitPerColor,
    PixelBlueGreenRedReserved8BitPerColor,
    PixelBitMask,
    PixelBltOnly,
};

struct efi_pixel_bitmask {
    uint32_t RedMask;
    uint32_t GreenMask;
    uint32_t BlueMask;
    uint32_t ReservedMask;
};

struct efi_graphics_output_mode_information {
    uint32_t Version;
    uint32_t HorizontalResolution;
    uint32_t VerticalResolution;
    efi_graphics_pixel_format PixelFormat;
    efi_pixel_bitmask PixelInformation;
    uint32_t PixelsPerScanLine;
};

EFI_ASSERT_SIZE(efi_graphics_output_mode_information, 36);

struct efi_graphics_output_protocol_mode {
    uint32_t MaxMode;
    uint32_t Mode;
    efi_graphics_output_mode_information* Info;
    efi_uintn SizeOfInfo;
    efi_physical_address FrameBufferBase;
};

EFI_ASSERT_OFFSET(efi_graphics_output_protocol_mode, FrameBufferBase, 16);

struct efi_graphics_output_protocol {
    static constexpr efi_guid guid = "9042a9de-23dc-4a38-96fb-7aded080516a"_guid;

    efi_status (*QueryMode)(efi_graphics_output_protocol*, uint32_t mode, efi_uintn* size,
                            efi_graphics_output_mode_information** info); // In pool memory.
    efi_status (*SetMode)(efi_graphics_output_protocol*, uint32_t mode);
    efi_unused Blt;
    efi_graphics_output_protocol_mode* Mode;
};

EFI_ASSERT_SIZE(efi_graphics_output_protocol, 16);
