// Finding protocols and handles. A protocol's type knows its GUID, so the two cannot be mismatched.
#pragma once

#include "uefi/firmware/pool.h"
#include "uefi/firmware/system.h"

// What the firmware answered when it was asked for a protocol.
struct lookup_answer {
    efi_status status;
    void* interface; // Whatever the firmware wrote, even if it reported a failure; otherwise null.
};

// These take a success without an interface for EFI_UNSUPPORTED.
[[gnu::noinline]] lookup_answer ask_any_handle(const efi_guid& protocol);
[[gnu::noinline]] lookup_answer ask_handle(efi_handle handle, const efi_guid& protocol);
[[gnu::noinline]] lookup_answer ask_device_on(const efi_device_path*& path,
                                              const efi_guid& protocol);

// A protocol's interface, or the reason why there is none.
template <typename Protocol>
struct [[nodiscard]] found {
    lookup_answer answer;

    explicit operator bool() const { return !failed(answer.status); }
    efi_status status() const { return answer.status; }

    Protocol* get() const { return static_cast<Protocol*>(answer.interface); }
    Protocol* operator->() const { return get(); }
    Protocol& operator*() const { return *get(); }
};

template <typename Protocol>
found<Protocol> locate_protocol() {
    return {ask_any_handle(guid_of<Protocol>)};
}

template <typename Protocol>
found<Protocol> handle_protocol(efi_handle handle) {
    return {ask_handle(handle, guid_of<Protocol>)};
}

// The protocol of the device that covers most of `path`, which moves on to the rest.
template <typename Protocol>
found<Protocol> protocol_on_path(const efi_device_path*& path) {
    return {ask_device_on(path, guid_of<Protocol>)};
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
