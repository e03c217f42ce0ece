// Finding protocols and handles. A protocol's type knows its GUID, so the two cannot be mismatched.
#pragma once

#include "uefi/firmware/pool.h"
#include "uefi/firmware/system.h"

// A protocol's interface, or the reason why there is none.
template <typename Protocol>
class [[nodiscard]] found {
public:
    found(efi_status status, void* interface = nullptr)
        : status_(!failed(status) && !interface ? EFI_UNSUPPORTED : status),
          interface_(static_cast<Protocol*>(interface)) {}

    explicit operator bool() const { return !failed(status_); }
    efi_status status() const { return status_; }

    // Whatever the firmware wrote, even if it reported a failure; otherwise null.
    Protocol* get() const { return interface_; }
    Protocol* operator->() const { return interface_; }
    Protocol& operator*() const { return *interface_; }

private:
    efi_status status_;
    Protocol* interface_;
};

template <typename Protocol>
found<Protocol> locate_protocol() {
    void* interface = nullptr;
    const efi_status status =
        boot_services().LocateProtocol(&guid_of<Protocol>, nullptr, &interface);
    return {status, interface};
}

template <typename Protocol>
found<Protocol> handle_protocol(efi_handle handle) {
    void* interface = nullptr;
    const efi_status status =
        boot_services().HandleProtocol(handle, &guid_of<Protocol>, &interface);
    return {status, interface};
}

// The protocol of the device that covers most of `path`, which moves on to the rest.
template <typename Protocol>
found<Protocol> protocol_on_path(const efi_device_path*& path) {
    efi_handle device = nullptr;
    const efi_status status = boot_services().LocateDevicePath(&guid_of<Protocol>, &path, &device);
    return failed(status) ? status : handle_protocol<Protocol>(device);
}

// For protocols that only mark a handle and have no interface.
bool handle_is_marked(efi_handle handle, const efi_guid& protocol);

// EFI_BUFFER_TOO_SMALL, with the bytes that a list of them takes, if any handles have the protocol.
efi_status probe_handles(const efi_guid& protocol, efi_uintn& size);

// The handles that have a protocol, as a range.
class handle_list {
public:
    // Two steps, because callers report their failures differently.
    efi_status allocate(efi_uintn size);
    efi_status fill(const efi_guid& protocol);

    const efi_handle* begin() const { return handles_.get(); }
    const efi_handle* end() const { return begin() + count_; }

private:
    pool_ptr<efi_handle> handles_;
    uint32_t count_ = 0;
};
