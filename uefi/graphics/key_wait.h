#pragma once

#include "uefi/firmware/protocols/console.h"

// Waits for a key stroke. EFI_TIMEOUT if none came in time, EFI_UNSUPPORTED if there is no
// keyboard.
efi_status uefi_await_key(uint32_t microseconds, efi_input_key& key);
