#include <cstdint>

extern "C" uint32_t uefi_image_entry() {
    return 0x80000003; // EFI_UNSUPPORTED
}
