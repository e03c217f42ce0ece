#include "uefi/firmware/lookup.h"

namespace {

efi_status locate_handles(const efi_guid& protocol, efi_uintn& size, efi_handle* buffer) {
    return boot_services().LocateHandle(efi_locate_search_type::by_protocol, &protocol, nullptr,
                                        &size, buffer);
}

lookup_answer answer(efi_status status, void* interface) {
    return {!failed(status) && !interface ? EFI_UNSUPPORTED : status, interface};
}

} // namespace

lookup_answer ask_any_handle(const efi_guid& protocol) {
    void* interface = nullptr;
    const efi_status status = boot_services().LocateProtocol(&protocol, nullptr, &interface);
    return answer(status, interface);
}

lookup_answer ask_handle(efi_handle handle, const efi_guid& protocol) {
    void* interface = nullptr;
    const efi_status status = boot_services().HandleProtocol(handle, &protocol, &interface);
    return answer(status, interface);
}

lookup_answer ask_device_on(const efi_device_path*& path, const efi_guid& protocol) {
    efi_handle device = nullptr;
    const efi_status status = boot_services().LocateDevicePath(&protocol, &path, &device);
    return failed(status) ? answer(status, nullptr) : ask_handle(device, protocol);
}

bool handle_is_marked(efi_handle handle, const efi_guid& protocol) {
    void* interface = nullptr;
    return !failed(boot_services().HandleProtocol(handle, &protocol, &interface));
}

efi_status probe_handles(const efi_guid& protocol, efi_uintn& size) {
    size = 0;
    return locate_handles(protocol, size, nullptr);
}

efi_status handle_list::allocate(efi_uintn size) {
    handles_ = pool_ptr<efi_handle>::allocate(efi_memory_type::loader_data, size);
    return handles_.status();
}

efi_status handle_list::fill(const efi_guid& protocol) {
    efi_uintn size = handles_.size();
    const efi_status status = locate_handles(protocol, size, handles_.get());
    count_ = failed(status) ? 0 : size / sizeof(efi_handle);
    return status;
}
