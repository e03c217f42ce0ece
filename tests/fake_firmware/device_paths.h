// Device paths, and the protocol that makes them from text.
#pragma once

#include <optional>
#include <string>

#include "tests/harness/bytes.h"
#include "uefi/firmware/protocols/device_path.h"

namespace fake {

bytes path_node(uint8_t type, uint8_t subtype, const bytes& data);
bytes file_node(std::u16string name);
bytes end_node();

// The device whose text form is "Ctrl(0x1)".
bytes second_disk_node();

// Understands that one device. Like real firmware, it takes all other text for a file's path, and
// begins a new node at each slash.
class path_converter : public efi_device_path_from_text_protocol {
public:
    path_converter();

    // The answer to any text, if set. An empty one gives a null pointer.
    std::optional<bytes> fixed_answer;
};

} // namespace fake
