#include "uefi/graphics/framebuffer.h"

#include "uefi/firmware/lookup.h"
#include "uefi/firmware/protocols/console.h"
#include "uefi/graphics/mode_choice.h"
#include "uefi/text/console.h"

namespace {

// The console's device if it has a framebuffer, or else the first that has.
efi_graphics_output_protocol* choose_device(const handle_list& handles) {
    efi_graphics_output_protocol* first = nullptr;
    for (efi_handle handle : handles) {
        const auto device = handle_protocol<efi_graphics_output_protocol>(handle);
        if (!device || !is_usable(*device->Mode->Info)) continue;
        if (handle_is_marked(handle, EFI_CONSOLE_OUT_DEVICE_GUID)) return device.get();
        if (!first) first = device.get();
    }
    return first;
}

} // namespace

pool_ptr<uefi_display_info> uefi_set_up_graphics() {
    efi_uintn handles_size = 0;
    if (probe_handles(guid_of<efi_graphics_output_protocol>, handles_size) != EFI_BUFFER_TOO_SMALL)
        return EFI_NOT_FOUND;

    auto record = uefi_new_display_info();
    if (record && failed(uefi_init_framebuffer(*record, handles_size)))
        uefi_drop_display_info(record);
    return record;
}

efi_status uefi_init_framebuffer(uefi_display_info& record, efi_uintn handles_size) {
    handle_list handles;
    if (auto status = handles.allocate(handles_size); failed(status)) return status;
    if (auto status = handles.fill(guid_of<efi_graphics_output_protocol>); failed(status))
        return status;

    efi_graphics_output_protocol* const device = choose_device(handles);
    if (!device) return EFI_NOT_FOUND;

    const uint32_t mode = uefi_choose_mode(*device);
    if (mode != device->Mode->Mode && failed(device->SetMode(device, mode)))
        uefi_report(UEFI_ERROR "Failed to set requested mode\n");

    uefi_describe_framebuffer(record, *device->Mode);
    return EFI_SUCCESS;
}
