// An earlier loader that offers a RAM disk on the vendor media device path.
#pragma once

#include <optional>

#include "tests/harness/bytes.h"
#include "uefi/firmware/protocols/load_file.h"

namespace fake {

class initrd_provider : public efi_load_file2_protocol {
public:
    explicit initrd_provider(bytes disk);

    bytes contents;
    std::optional<uint32_t> size_written_back; // By the load itself, in place of the true one.

private:
    efi_status load_file(const efi_device_path* path, efi_boolean boot_policy, efi_uintn* size,
                         void* buffer);
};

} // namespace fake
