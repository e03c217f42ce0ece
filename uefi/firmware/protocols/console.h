// The firmware's text console.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

// Marks the handles of the devices that the console writes to.
constexpr efi_guid EFI_CONSOLE_OUT_DEVICE_GUID = "d3b36f2c-d551-11d4-9a46-0090273fc14d"_guid;

struct efi_simple_text_output_protocol {
    efi_unused Reset;
    efi_status (*OutputString)(efi_simple_text_output_protocol*, const char16_t* text);
};

struct efi_input_key {
    uint16_t ScanCode;
    char16_t UnicodeChar;
};

struct efi_simple_text_input_protocol {
    efi_unused Reset;
    efi_status (*ReadKeyStroke)(efi_simple_text_input_protocol*, efi_input_key* key);
    efi_event WaitForKey;
};

EFI_ASSERT_SIZE(efi_simple_text_input_protocol, 12);
