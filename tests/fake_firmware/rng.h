// A generator of numbers that are anything but random, so that a test can find them anywhere.
#pragma once

#include "uefi/firmware/protocols/rng.h"

namespace fake {

class rng : public efi_rng_protocol {
public:
    static constexpr uint8_t raw_byte = 0xd1;
    static constexpr uint8_t default_byte = 0xd2;

    rng();

private:
    efi_status get_rng(const efi_guid* algorithm, efi_uintn size, uint8_t* value);
};

} // namespace fake
