#include "tests/uefi/trees.h"

#include <libfdt.h>

bytes sample_tree(const char* model, const char* bootargs) {
    bytes buffer(1024);
    void* const tree = buffer.data();
    fdt_create_empty_tree(tree, buffer.size());
    fdt_add_mem_rsv(tree, 0x48000000, 0x1000);
    fdt_add_mem_rsv(tree, 0x49000000, 0x2000);
    fdt_setprop_string(tree, 0, "model", model);
    if (bootargs)
        fdt_setprop_string(tree, fdt_add_subnode(tree, 0, "chosen"), "bootargs", bootargs);
    fdt_pack(tree);
    buffer.resize(fdt_totalsize(tree));
    return buffer;
}

std::optional<bytes> property_of(const fake::handover& kernel, const char* node, const char* name) {
    const void* const tree = to_pointer(kernel.fdt_address);
    int size = 0;
    const void* const value = fdt_getprop(tree, fdt_path_offset(tree, node), name, &size);
    if (!value) return std::nullopt;
    return bytes_of(static_cast<const uint8_t*>(value), size);
}

std::optional<std::string> text_of(const fake::handover& kernel, const char* node,
                                   const char* name) {
    const auto value = property_of(kernel, node, name);
    if (!value) return std::nullopt;
    EXPECT_EQ(value->back(), '\0') << name;
    return std::string{value->begin(), value->end() - 1};
}

bytes be32(uint32_t value) {
    return le32(cpu_to_fdt32(value));
}
