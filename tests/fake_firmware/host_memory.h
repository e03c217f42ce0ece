// The host's memory behind the machine's. It lies at the very addresses that the stub is given, and
// whatever is not lent out at the moment either faults or is poisoned.
#pragma once

#include "support/address.h"

namespace fake {

// ASan's shadow begins at 0x7fff8000, and the decoder's hosted heap lies below all this.
inline constexpr phys_addr pool_start = 0x38000000;
inline constexpr phys_addr pool_end = 0x38400000;
inline constexpr phys_addr ram_start = 0x40000000;
inline constexpr phys_addr ram_end = 0x70000000;

// Makes memory usable and fills it with bytes that are not zero. A block outside the bounds above,
// or as large as the kernel's reserve, gets no backing: the stub has no business touching it.
void lend(uint64_t address, uint64_t size);

void take_back(uint64_t address, uint64_t size);

} // namespace fake
