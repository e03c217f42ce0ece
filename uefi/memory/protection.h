#pragma once

#include "support/address.h"

// Makes the code at the start of an image read-only and executable, and the rest of it not
// executable, if the firmware can. Failures only warn. The boot itself has no use for this.
void uefi_protect_image_ranges(phys_addr image_base, uint32_t image_length, uint32_t code_length);
