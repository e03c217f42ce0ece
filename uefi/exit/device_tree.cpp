#include "uefi/exit/device_tree.h"

#include <cstring>
#include <libfdt.h>

#include "support/bytes.h"
#include "support/integers.h"
#include "support/libfdt/tree_safety.h"
#include "uefi/firmware/system.h"
#include "uefi/options/files.h"
#include "uefi/options/secure_boot.h"
#include "uefi/text/console.h"

namespace {

using namespace std::string_view_literals;

constexpr uint32_t tree_capacity = 2 * MiB;
constexpr int root_node = 0;

using property_setter = int (*)(void* tree, int node, const char* name, const void* value,
                                int size);

bool set_map_properties(property_setter set, void* tree, int chosen, uint64_t start, uint32_t size,
                        uint32_t descriptor_size, uint32_t descriptor_version) {
    const auto put = [=](const char* name, auto big_endian) {
        return set(tree, chosen, name, &big_endian, sizeof(big_endian)) == 0;
    };
    return put("quarn,uefi-mmap-start", cpu_to_fdt64(start)) &&
           put("quarn,uefi-mmap-size", cpu_to_fdt32(size)) &&
           put("quarn,uefi-mmap-desc-size", cpu_to_fdt32(descriptor_size)) &&
           put("quarn,uefi-mmap-desc-ver", cpu_to_fdt32(descriptor_version));
}

// A root and nothing else. fdt_create_empty_tree makes the same, but would bring all of libfdt's
// sequential writer into the image: 3.4 KiB.
struct empty_tree_blob {
    fdt_header header;
    fdt_reserve_entry end_of_reservations;
    fdt32_t structure[4];
};

constexpr empty_tree_blob empty_tree = {
    .header = {.magic = to_be32(FDT_MAGIC),
               .totalsize = to_be32(sizeof(empty_tree_blob)),
               .off_dt_struct = to_be32(offsetof(empty_tree_blob, structure)),
               .off_dt_strings = to_be32(sizeof(empty_tree_blob)),
               .off_mem_rsvmap = to_be32(offsetof(empty_tree_blob, end_of_reservations)),
               .version = to_be32(17),
               .last_comp_version = to_be32(16),
               .boot_cpuid_phys = 0,
               .size_dt_strings = 0,
               .size_dt_struct = to_be32(sizeof(empty_tree_blob::structure))},
    .end_of_reservations = {},
    .structure = {to_be32(FDT_BEGIN_NODE), 0 /* no name */, to_be32(FDT_END_NODE),
                  to_be32(FDT_END)},
};

bool start_empty(void* tree) {
    if (fdt_open_into(&empty_tree, tree, tree_capacity) != 0) return false;
    const int root = fdt_path_offset(tree, "/");
    fdt_setprop_u32(tree, root, "#address-cells", 2);
    fdt_setprop_u32(tree, root, "#size-cells", 2);
    return true;
}

bool start_from(const uefi_fdt_source& source, void* tree) {
    if (fdt_check_header(source.tree) != 0) {
        uefi_report(UEFI_ERROR "Device Tree header not valid!\n");
        return false;
    }
    if (source.size < fdt_totalsize(source.tree)) {
        uefi_report(UEFI_ERROR "Truncated device tree! foo!\n");
        return false;
    }
    // The size comes first: a false one in the firmware's tree lets its offsets point anywhere.
    return fdt_totalsize(source.tree) <= tree_capacity && libfdt_can_open(source.tree) &&
           fdt_open_into(source.tree, tree, tree_capacity) == 0;
}

bool fill_chosen(void* tree, const char* cmdline) {
    int chosen = fdt_subnode_offset(tree, root_node, "chosen");
    if (chosen < 0) chosen = fdt_add_subnode(tree, root_node, "chosen");
    if (chosen < 0) return false;

    if (*cmdline != '\0' && fdt_setprop_string(tree, chosen, "bootargs", cmdline) != 0)
        return false;

    const phys_addr system_table = address_of(uefi_system_table);
    return fdt_setprop_u64(tree, chosen, "quarn,uefi-system-table", system_table) == 0 &&
           set_map_properties(fdt_setprop, tree, chosen, UINT64_MAX, UINT32_MAX, UINT32_MAX,
                              UINT32_MAX);
}

bool construct(void* tree, const uefi_fdt_source& source, const char* cmdline) {
    if (!(source.size != 0 ? start_from(source, tree) : start_empty(tree))) return false;

    // Under UEFI the memory map alone says what is reserved.
    for (int index = fdt_num_mem_rsv(tree) - 1; index >= 0; --index) fdt_del_mem_rsv(tree, index);

    if (!fill_chosen(tree, cmdline)) return false;
    fdt_pack(tree);
    return true;
}

} // namespace

const void* uefi_firmware_fdt(uint32_t& size) {
    const void* tree = uefi_find_config_table(EFI_DTB_TABLE_GUID);
    if (!tree) return nullptr;
    if (fdt_check_header(tree) != 0) {
        uefi_report(UEFI_ERROR "Invalid header detected on UEFI supplied FDT, ignoring ...\n");
        return nullptr;
    }
    size = fdt_totalsize(tree);
    return tree;
}

efi_status uefi_choose_fdt_source(const efi_loaded_image_protocol& image, const char* cmdline,
                                  uefi_fdt_source& source) {
    // No signature covers such a file, and a tree can make a kernel do nearly anything.
    if (uefi_query_secure_boot_state() == uefi_secure_boot_disabled)
        source.file = uefi_load_option_files(image, u"dtb="sv, highest_address, highest_address);
    else if (strstr(cmdline, "dtb="))
        uefi_report(UEFI_ERROR "Ignoring DTB from command line.\n");

    if (source.file) {
        source.tree = source.file.data();
        source.size = source.file.size();
        uefi_report(UEFI_INFO "Using DTB from command line\n");
        return EFI_SUCCESS;
    }
    if (source.file.status() != EFI_NOT_READY) {
        uefi_report(UEFI_ERROR "Failed to load device tree!\n");
        return source.file.status();
    }

    source.tree = uefi_firmware_fdt(source.size);
    uefi_report(source.tree ? UEFI_INFO "Using DTB from configuration table\n"
                            : UEFI_INFO "Generating empty DTB\n");
    return EFI_SUCCESS;
}

page_block uefi_build_fdt(const uefi_fdt_source& source, const char* cmdline) {
    page_block tree = uefi_pages_below(tree_capacity, highest_address);
    if (!tree) {
        uefi_report(UEFI_ERROR "Unable to allocate memory for new device tree.\n");
    } else if (!construct(tree.data(), source, cmdline)) {
        uefi_report(UEFI_ERROR "Unable to construct new device tree.\n");
        return EFI_LOAD_ERROR;
    }
    return tree;
}

efi_status uefi_set_fdt_memory_map(void* tree, const uefi_mem_map& map) {
    const int chosen = fdt_path_offset(tree, "/chosen");
    const bool done =
        chosen >= 0 &&
        set_map_properties(fdt_setprop_inplace, tree, chosen, address_of(map.descriptors),
                           map.map_size, map.descriptor_size, map.descriptor_version);
    return done ? EFI_SUCCESS : EFI_LOAD_ERROR;
}
