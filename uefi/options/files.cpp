#include "uefi/options/files.h"

#include <algorithm>
#include <cstring>

#include "uefi/options/load_options.h"
#include "uefi/options/volume.h"
#include "uefi/text/console.h"

namespace {

// Holds the name to open, until GetInfo writes the file's own over it.
struct uefi_file_info_buffer {
    efi_file_info info;
    uefi_file_name FileName;
};

static_assert(sizeof(uefi_file_info_buffer) == 592);

// The place for a port to change what is searched, if its firmware passes odd load options.
void uefi_load_options_hook(const void** /*options*/, uint32_t* /*size*/) {}

// Finds the next name after `option`, and moves `text` past it.
bool take_name(std::u16string_view& text, std::u16string_view option, uefi_file_name& name) {
    for (;; text.remove_prefix(1)) {
        if (text.size() <= option.size()) return false;
        if (memcmp(text.data(), option.data(), option.size() * sizeof(char16_t)) == 0) break;
    }
    text.remove_prefix(option.size());

    while (text.size() > 1 && (text[0] == u'\\' || text[0] == u'/')) text.remove_prefix(1);

    size_t length = 0;
    while (!text.empty() && length < name.size() - 1) {
        const char16_t unit = text[0];
        text.remove_prefix(1);
        if (unit == u'\0' || unit == u'\n' || unit == u' ') break;
        name[length++] = unit;
    }
    name[length] = u'\0';
    return true;
}

efi_status open_file(const file_handle& root, uefi_file_info_buffer& buffer, file_handle& file) {
    for (char16_t* unit = buffer.FileName.data(); *unit != u'\0'; ++unit)
        if (*unit == u'/') *unit = u'\\';

    if (const efi_status status = file.open(root, buffer.FileName.data()); failed(status)) {
        uefi_report(UEFI_ERROR "Failed to open file: %ls\n", buffer.FileName.data());
        return status;
    }
    const efi_status status = file.get_info(&buffer.info, sizeof(buffer));
    if (failed(status)) uefi_report(UEFI_ERROR "Failed to get file info\n");
    return status;
}

struct address_limits {
    phys_addr soft;
    phys_addr hard;
};

page_block allocate_within(address_limits limits, uint32_t size) {
    if (limits.soft < limits.hard) {
        page_block block = uefi_pages_below(size, limits.soft);
        if (block.status() != EFI_OUT_OF_RESOURCES) return block;
    }
    return uefi_pages_below(size, limits.hard);
}

// Lengthens the block, which moves if it needs more pages.
efi_status make_room(page_block& block, uint64_t extra, address_limits limits) {
    constexpr uint32_t largest = 0 - EFI_PAGE_SIZE;
    if (extra > largest - block.size()) return EFI_OUT_OF_RESOURCES;

    const auto total = static_cast<uint32_t>(block.size() + extra);
    if (block.grow_in_place(total)) return EFI_SUCCESS;

    page_block larger = allocate_within(limits, total);
    if (!larger) return larger.status();
    if (block) memcpy(larger.data(), block.data(), block.size());
    block = std::move(larger);
    return EFI_SUCCESS;
}

efi_status read_exactly(const file_handle& file, phys_addr to, uint32_t size) {
    while (size > 0) {
        efi_uintn got = size;
        if (const efi_status status = file.read(to_pointer(to), got); failed(status)) return status;
        if (got == 0 || got > size) return EFI_LOAD_ERROR;
        to += got;
        size -= got;
    }
    return EFI_SUCCESS;
}

efi_status report_unreadable(efi_status status) {
    uefi_report(UEFI_ERROR "Failed to read file\n");
    return status;
}

efi_status append_file(const efi_loaded_image_protocol& image, uefi_file_info_buffer& buffer,
                       page_block& block, address_limits limits) {
    file_handle root;
    if (auto status = uefi_open_volume_of(image, buffer.FileName, root); failed(status))
        return status;
    file_handle file;
    if (auto status = open_file(root, buffer, file); failed(status)) return status;

    // A folder opens like a file, and reading it gives its entries.
    if (buffer.info.Attribute & EFI_FILE_DIRECTORY) return report_unreadable(EFI_LOAD_ERROR);

    const uint32_t loaded = block.size();
    if (auto status = make_room(block, buffer.info.FileSize, limits); failed(status)) {
        uefi_report(UEFI_ERROR "Failed to allocate memory for files\n");
        return status;
    }
    const efi_status status = read_exactly(file, block.address() + loaded, block.size() - loaded);
    return failed(status) ? report_unreadable(status) : status;
}

} // namespace

page_block uefi_load_option_files(const efi_loaded_image_protocol& image,
                                  std::u16string_view option, phys_addr soft_limit,
                                  phys_addr hard_limit) {
    const void* options = image.LoadOptions;
    uint32_t options_size = image.LoadOptionsSize;
    uefi_load_options_hook(&options, &options_size);
    std::u16string_view text = uefi_load_option_units(options, options_size);

    page_block block{EFI_NOT_READY};
    uefi_file_info_buffer buffer;
    while (take_name(text, option, buffer.FileName)) {
        const efi_status status = append_file(image, buffer, block, {soft_limit, hard_limit});

        // The firmware's EFI_NOT_READY must not pass for ours: a file was named.
        if (failed(status)) return status == EFI_NOT_READY ? EFI_LOAD_ERROR : status;
    }
    return block;
}
