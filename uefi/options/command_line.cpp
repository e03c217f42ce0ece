#include "uefi/options/command_line.h"

#include <cstring>

#include "uefi/firmware/pool.h"
#include "uefi/options/tokenizer.h"
#include "uefi/options/video.h"
#include "uefi/text/console.h"

bool uefi_opt_noinitrd = false;
bool uefi_opt_novamap = false;
bool uefi_opt_disable_pci_dma = false;

namespace {

constexpr int32_t show_only_errors = uefi_level_warning;
constexpr int32_t show_everything = 10;

void apply_efi_items(const char* list) {
    if (uefi_has_list_item(list, "novamap")) uefi_opt_novamap = true;
    if (uefi_has_list_item(list, "disable_early_pci_dma")) uefi_opt_disable_pci_dma = true;
    if (uefi_has_list_item(list, "no_disable_early_pci_dma")) uefi_opt_disable_pci_dma = false;
    if (uefi_has_list_item(list, "debug")) uefi_console_level = show_everything;
}

void apply_option(const char* param, const char* value) {
    const char* const video_prefix = "efifb:";
    if (strcmp(param, "quiet") == 0)
        uefi_console_level = show_only_errors;
    else if (strcmp(param, "noinitrd") == 0)
        uefi_opt_noinitrd = true;
    else if (strcmp(param, "efi") == 0 && value)
        apply_efi_items(value);
    else if (strcmp(param, "video") == 0 && value && uefi_str_has_prefix(value, video_prefix))
        uefi_parse_video_items(value + strlen(video_prefix));
}

} // namespace

efi_status uefi_apply_cmdline_options(const char* cmdline) {
    if (!cmdline) return EFI_SUCCESS;

    // The tokenizer writes into the text.
    const uint32_t length = strnlen(cmdline, uefi_cmdline_limit - 1);
    const auto copy = pool_ptr<char>::allocate(efi_memory_type::loader_data, length + 1);
    if (!copy) return copy.status();
    memcpy(copy.get(), cmdline, length);
    copy.get()[length] = '\0';

    for (char* rest = uefi_skip_white(copy.get()); *rest != '\0';) {
        const char* param = nullptr;
        const char* value = nullptr;
        rest = uefi_split_next_param(rest, param, value);
        if (!value && strcmp(param, "--") == 0) break;
        apply_option(param, value);
    }
    return EFI_SUCCESS;
}
