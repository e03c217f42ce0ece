// The files that "dtb=" and "initrd=" name.
#pragma once

#include <string_view>

#include "uefi/firmware/protocols/loaded_image.h"
#include "uefi/memory/pages.h"

// Loads the file named after each occurrence of `option`, anywhere in the raw load options, back to
// back into one block: below the soft limit if there is room, and always below the hard one.
//
// EFI_NOT_READY means that there was nothing to load. Any other failure has been reported.
page_block uefi_load_option_files(const efi_loaded_image_protocol& image,
                                  std::u16string_view option, phys_addr soft_limit,
                                  phys_addr hard_limit);
