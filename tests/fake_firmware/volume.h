// A file system.
#pragma once

#include <list>
#include <map>
#include <optional>

#include "tests/fake_firmware/journal.h"
#include "tests/harness/bytes.h"
#include "uefi/firmware/protocols/file_system.h"

namespace fake {

struct file {
    bytes contents;
    std::optional<uint64_t> claimed_size = {}; // For GetInfo to tell in place of the true one.
    std::optional<std::u16string> claimed_name = {};
    bool is_folder = false;
};

class volume : public efi_simple_file_system_protocol {
public:
    volume();                           // The one that the image came from.
    explicit volume(const bytes& path); // Another one.

    std::map<std::u16string, file> files; // By their paths, without the first backslash.
    std::optional<file> any_other_file;
    uint32_t longest_read = UINT32_MAX;
    uint32_t read_exaggeration = 0; // Added to the number of bytes that each Read reports.

    std::vector<std::u16string> names_asked_for;

private:
    struct open_file : efi_file_protocol {
        open_file(volume& on, std::u16string path, const file* found);

        efi_status open(efi_file_protocol** opened, const char16_t* path, uint64_t mode,
                        uint64_t attributes);
        efi_status close();
        efi_status read(efi_uintn* size, void* buffer);
        efi_status get_info(const efi_guid* type, efi_uintn* size, void* buffer);

        volume& home;
        std::u16string name;
        const file* data; // Null for the root.
        size_t position = 0;
    };

    efi_status open_volume(efi_file_protocol** root);
    const file* find(const std::u16string& path) const;

    std::list<open_file> opened_;
};

} // namespace fake
