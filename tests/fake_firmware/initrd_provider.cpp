/*
 * Offers `contents` through LoadFile2 on a handle whose path is a vendor media node with the
 * initrd GUID. A caller finds the handle by that path, asks for the size with a null buffer, and
 * then reads into a buffer of its own.
 */
#include "tests/fake_firmware/initrd_provider.h"

#include <algorithm>

#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/guids.h"
#include "tests/fake_firmware/handles.h"

namespace fake {

initrd_provider::initrd_provider(bytes disk)
    : efi_load_file2_protocol{thunks<&initrd_provider::load_file>::method},
      contents(std::move(disk)) {
    const bytes vendor_media = path_node(4, 3, bytes_of(&guid_named("initrd")));
    handles::the().add({"provider", vendor_media, {{"load-file2", this}}});
}

efi_status initrd_provider::load_file(const efi_device_path* path, efi_boolean boot_policy,
                                      efi_uintn* size, void* buffer) {
    const efi_status status = enter("LoadFile", buffer ? "read" : "size");
    if (boot_policy) return object("LoadFile2 loads no boot options");
    // LocateDevicePath moves the pointer past the provider's node, so the end node alone remains.
    if (bytes_of(path) != end_node()) return object("not the rest of the path");

    const efi_uintn room = *size;
    *size = buffer ? size_written_back.value_or(contents.size()) : contents.size();
    if (failed(status)) return status;
    if (room < contents.size()) return EFI_BUFFER_TOO_SMALL;
    std::ranges::copy(contents, static_cast<uint8_t*>(buffer));
    return EFI_SUCCESS;
}

} // namespace fake
