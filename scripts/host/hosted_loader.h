// Stands in for the start-up road, so that the decoder can run on the host. Linking it provides a
// boot_got without a payload and without boot_halt.
#pragma once

#include "image/layout.h"

// Gives the decoder an empty heap below 4 GiB, of at most boot_heap_size bytes. Like the real one,
// it is not cleared.
void reset_hosted_heap(uint32_t size = boot_heap_size);
