/*
 * Answers the boot services that look up protocols, from a list of handles that map protocol names
 * to interfaces. A lookup turns the GUID into a name, reports the call through enter(), which may
 * hand back a failure to return, and then searches the handles. The constructor hooks the services
 * into the table, and the firmware's other parts add their handles with add().
 */
#include "tests/fake_firmware/handles.h"

#include <algorithm>

#include "tests/fake_firmware/guids.h"

namespace fake {

handles::handles(efi_boot_services& services) {
    services.HandleProtocol = thunks<&handles::handle_protocol>::service;
    services.LocateProtocol = thunks<&handles::locate_protocol>::service;
    services.LocateHandle = thunks<&handles::locate_handle>::service;
    services.LocateDevicePath = thunks<&handles::locate_device_path>::service;
    services.DisconnectController = thunks<&handles::disconnect_controller>::service;
}

efi_status handles::handle_protocol(efi_handle handle, const efi_guid* guid, void** interface) {
    const std::string protocol = name_of(*guid);
    if (auto status = enter("HandleProtocol", protocol, handle->name); failed(status))
        return status;
    // Goes by the name's presence and not by the pointer, so a protocol with a null interface is
    // found too.
    if (!handle->protocols.contains(protocol)) return EFI_UNSUPPORTED;
    *interface = handle->protocols.at(protocol);
    return EFI_SUCCESS;
}

efi_status handles::locate_protocol(const efi_guid* guid, void* registration, void** interface) {
    const std::string protocol = name_of(*guid);
    const efi_status status = enter("LocateProtocol", protocol);
    if (registration) return object("nothing was registered");
    // A careless firmware goes on in spite of the failure: it writes the interface and still
    // returns the failing status below.
    if (failed(status) && !careless) return status;

    const auto found = having(protocol);
    if (found.empty()) return EFI_NOT_FOUND;
    *interface = found.front()->protocols.at(protocol);
    return status;
}

efi_status handles::locate_handle(efi_locate_search_type search, const efi_guid* guid,
                                  void* /*search_key*/, efi_uintn* size, efi_handle* buffer) {
    constexpr efi_locate_search_type by_protocol{2};
    const std::string protocol = name_of(*guid);
    if (auto status = enter("LocateHandle", protocol); failed(status)) return status;
    if (search != by_protocol) return object("not a search by protocol");

    const auto found = having(protocol);
    if (found.empty()) return EFI_NOT_FOUND;
    // Saved first, since the size needed is written over it, also when the room is too small, so
    // that the caller can learn it and try again.
    const efi_uintn room = *size;
    *size = found.size() * sizeof(efi_handle);
    if (room < *size) return EFI_BUFFER_TOO_SMALL;
    std::ranges::copy(found, buffer);
    return EFI_SUCCESS;
}

efi_status handles::locate_device_path(const efi_guid* guid, const efi_device_path** path,
                                       efi_handle* device) {
    const std::string protocol = name_of(*guid);
    if (auto status = enter("LocateDevicePath", protocol); failed(status)) return status;
    if (!*path) return object("a null path");

    const auto* wanted = reinterpret_cast<const uint8_t*>(*path);
    for (efi_handle handle : having(protocol)) {
        // A handle matches if its whole path begins the wanted one, and `rest` is then the first
        // byte behind it. The first match wins, even if a later handle's path is longer.
        const auto [own, rest] = std::mismatch(handle->path.begin(), handle->path.end(), wanted);
        // An empty path would count as the beginning of every path.
        if (handle->path.empty() || own != handle->path.end()) continue;
        *path = reinterpret_cast<const efi_device_path*>(rest);
        *device = handle;
        return EFI_SUCCESS;
    }
    return EFI_NOT_FOUND;
}

efi_status handles::disconnect_controller(efi_handle controller, efi_handle driver,
                                          efi_handle child) {
    const efi_status status = enter("DisconnectController", controller->name);
    return driver || child ? object("it leaves other drivers running") : status;
}

std::vector<efi_handle> handles::having(const std::string& protocol) {
    std::vector<efi_handle> found;
    // By reference, since the addresses are handed out. std::list keeps them valid as handles are
    // added.
    for (efi_opaque_handle& handle : handles_)
        if (handle.protocols.contains(protocol)) found.push_back(&handle);
    return found;
}

} // namespace fake
