// The handle database. Protocols go by the names of their GUIDs.
#pragma once

#include <list>
#include <map>

#include "tests/fake_firmware/journal.h"
#include "tests/harness/bytes.h"
#include "uefi/firmware/services.h"

// Opaque to the stub, so the firmware is free to define it.
struct efi_opaque_handle {
    std::string name;
    bytes path; // Without its end node; empty if the handle has no device path.
    std::map<std::string, void*> protocols;
};

namespace fake {

class handles : public single<handles> {
public:
    explicit handles(efi_boot_services& services);

    efi_handle add(efi_opaque_handle handle) { return &handles_.emplace_back(std::move(handle)); }

    // Whether a LocateProtocol that is made to fail writes the interface all the same.
    bool careless = false;

private:
    efi_status handle_protocol(efi_handle handle, const efi_guid* guid, void** interface);
    efi_status locate_protocol(const efi_guid* guid, void* registration, void** interface);
    efi_status locate_handle(efi_locate_search_type, const efi_guid* guid, void* search_key,
                             efi_uintn* size, efi_handle* buffer);
    efi_status locate_device_path(const efi_guid* guid, const efi_device_path** path,
                                  efi_handle* device);
    efi_status disconnect_controller(efi_handle controller, efi_handle driver, efi_handle child);
    std::vector<efi_handle> having(const std::string& protocol);

    std::list<efi_opaque_handle> handles_;
};

} // namespace fake
