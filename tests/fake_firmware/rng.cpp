#include "tests/fake_firmware/rng.h"

#include <algorithm>

#include "tests/fake_firmware/guids.h"
#include "tests/fake_firmware/handles.h"

namespace fake {

rng::rng() : efi_rng_protocol{nullptr, thunks<&rng::get_rng>::method} {
    handles::the().add({"rng", {}, {{"rng", this}}});
}

// A call that is made to fail has written its bytes all the same.
efi_status rng::get_rng(const efi_guid* algorithm, efi_uintn size, uint8_t* value) {
    std::fill_n(value, size, algorithm ? raw_byte : default_byte);
    return enter("GetRNG", algorithm ? name_of(*algorithm) : "default", size);
}

} // namespace fake
