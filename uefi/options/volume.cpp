#include "uefi/options/volume.h"

#include "support/bytes.h"
#include "uefi/firmware/lookup.h"
#include "uefi/text/console.h"

efi_device_path_from_text_protocol* uefi_text_to_device_path = nullptr;

namespace {

efi_status open_root(efi_simple_file_system_protocol& volume, file_handle& root) {
    const efi_status status = root.open_root(volume);
    if (failed(status)) uefi_report(UEFI_ERROR "Failed to open volume\n");
    return status;
}

bool is_file_node(const efi_device_path& node) {
    return node.Type == MEDIA_DEVICE_PATH && node.SubType == MEDIA_FILEPATH_DP;
}

// A path may be spread over several nodes. UEFI joins them with a backslash, but never doubles one.
void join_path_names(const efi_device_path* node, uefi_file_name& name) {
    size_t length = 0;
    const auto append = [&](char16_t unit) {
        const bool doubles = unit == u'\\' && length > 0 && name[length - 1] == u'\\';
        if (!doubles && length < name.size() - 1) name[length++] = unit;
    };

    while (is_file_node(*node) && node->Length >= sizeof(*node)) {
        const auto* const bytes = reinterpret_cast<const uint8_t*>(node);
        if (length > 0) append(u'\\');
        for (size_t at = sizeof(*node); at + 1 < node->Length; at += sizeof(char16_t)) {
            const char16_t unit = load_le16(bytes + at);
            if (unit == u'\0') break;
            append(unit);
        }
        name[length] = u'\0';
        node = reinterpret_cast<const efi_device_path*>(bytes + node->Length);
    }
}

// EFI_NOT_FOUND and EFI_UNSUPPORTED mean that the name is not to be taken as a device path.
efi_status open_by_device_path(uefi_file_name& name, file_handle& root) {
    if (!uefi_text_to_device_path) {
        const auto converter = locate_protocol<efi_device_path_from_text_protocol>();
        if (!converter) return EFI_UNSUPPORTED;
        uefi_text_to_device_path = converter.get();
    }

    const auto path = pool_ptr<efi_device_path>::adopt(
        uefi_text_to_device_path->ConvertTextToDevicePath(name.data()));
    if (!path) return EFI_NOT_FOUND;

    const efi_device_path* rest = path.get();
    const auto volume = protocol_on_path<efi_simple_file_system_protocol>(rest);
    if (!volume) return EFI_NOT_FOUND;

    if (!is_file_node(*rest)) {
        uefi_report(UEFI_WARNING "Unexpected device path node type: (%x, %x)\n", rest->Type,
                    rest->SubType);
        return EFI_LOAD_ERROR;
    }
    join_path_names(rest, name);
    return open_root(*volume, root);
}

} // namespace

efi_status uefi_open_volume_of(const efi_loaded_image_protocol& image, uefi_file_name& name,
                               file_handle& root) {
    const efi_status status = open_by_device_path(name, root);
    if (status != EFI_NOT_FOUND && status != EFI_UNSUPPORTED) return status;

    const auto volume = handle_protocol<efi_simple_file_system_protocol>(image.DeviceHandle);
    if (!volume) {
        uefi_report(UEFI_ERROR "Failed to handle fs_proto\n");
        return volume.status();
    }
    return open_root(*volume, root);
}
