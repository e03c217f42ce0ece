#pragma once

#include "support/address.h"

// Decodes the payload to `output`, or halts. The start-up road calls it once, after the fix-up.
extern "C" void boot_decompress_payload(phys_addr output, phys_addr heap_start, phys_addr heap_end);
