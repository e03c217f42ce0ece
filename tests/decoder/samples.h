// Data for the decoder's tests to compress.
#pragma once

#include "tests/harness/files.h"

// Compresses as a kernel does: ARM calls, and repeats of every length from near and far, some with
// a byte changed. The same for the same size.
bytes kernel_like(size_t size);
