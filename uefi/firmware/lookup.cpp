#include "uefi/firmware/lookup.h"

namespace {

efi_status locate_handles(const efi_guid& protocol, efi_uintn& size, efi_handle* buffer) {
    return boot_services().LocateHandle(efi_locate_search_type::by_protocol, &protocol, nullptr,
                                        &size, buffer);
}

} // namespace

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
