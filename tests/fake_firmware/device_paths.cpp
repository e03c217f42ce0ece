/*
 * Builds device path nodes as raw bytes and answers ConvertTextToDevicePath with paths made from
 * them. The constructor puts the converter on a handle of its own and stores its address in a
 * global, through which convert() reaches fixed_answer. So the last converter made is the one
 * consulted, and it has to outlive the calls.
 */
#include "tests/fake_firmware/device_paths.h"

#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/pool.h"

namespace fake {
namespace {

const path_converter* converter; // The protocol's functions take no `this`.

// Recurses once for each slash: "a/b" gives a node for "a", a node for "b" and the end node.
bytes file_path_of(std::u16string_view text) {
    const size_t slash = text.find(u'/');
    return join({file_node(std::u16string{text.substr(0, slash)}),
                 slash == text.npos ? end_node() : file_path_of(text.substr(slash + 1))});
}

bytes path_of(std::u16string_view text) {
    constexpr std::u16string_view device = u"Ctrl(0x1)/";
    if (!text.starts_with(device)) return file_path_of(text);
    return join({second_disk_node(), file_path_of(text.substr(device.size()))});
}

efi_device_path* convert(const char16_t* text) {
    if (failed(enter("ConvertTextToDevicePath", narrow(text)))) return nullptr;
    const bytes path = converter->fixed_answer.value_or(path_of(text));
    return path.empty() ? nullptr : reinterpret_cast<efi_device_path*>(pool::the().give(path));
}

} // namespace

bytes path_node(uint8_t type, uint8_t subtype, const bytes& data) {
    // The length counts the four bytes of the header too, so an end node, which has no data, says
    // 4.
    return join({{type, subtype}, le16(4 + data.size()), data});
}

bytes file_node(std::u16string name) {
    return path_node(4, 4, bytes_of(name.c_str(), name.size() + 1));
}

bytes end_node() {
    return path_node(0x7f, 0xff, {});
}

// With a byte to spare, which leaves the nodes behind it at odd addresses.
bytes second_disk_node() {
    return path_node(1, 5, join({le32(1), {0}}));
}

path_converter::path_converter() : efi_device_path_from_text_protocol{nullptr, convert} {
    converter = this;
    handles::the().add({"converter", {}, {{"path-from-text", this}}});
}

} // namespace fake
