/*
 * Drives a boot of a generated kernel image on a simulated core and checks the state in which the
 * kernel is entered. The constructor loads the image and a device tree and sets the registers;
 * run_to then passes each address to follow, which notes the steps, the deepest stack use and the
 * loader's move to a copy of itself. Symbols are resolved against the current image address, so
 * that has to be updated before an address is compared. finish leads into the kernel and compares
 * memory, caches and registers with `expected`. Another kernel address must be put there before
 * the relocation step, because the copy's address is computed from it.
 */
#include "tests/boot/unicorn/road.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "tests/harness/device_tree.h"

namespace {

// Noise is reduced to four byte values, about two bits of information per byte, which is why it
// compresses. Where 0xeb falls on the top byte of a word, that word is an ARM BL. A noise byte of
// 7 gives 7 % 4 = 3 and so 0xeb.
bytes make_kernel(uint32_t size) {
    constexpr uint8_t alphabet[] = {0x00, 0x01, 0xe1, 0xeb};
    bytes kernel = noise(size);
    for (uint8_t& byte : kernel) byte = alphabet[byte % std::size(alphabet)];
    return kernel;
}

bytes make_payload(const bytes& kernel, uint32_t padding) {
    bytes payload = output_of({"xz", "--check=crc32", "--arm", "--lzma2=dict=64KiB"}, kernel);
    payload.resize(payload.size() + padding);
    return payload;
}

// The keys are offsets into the image, not addresses, so one table serves both the original and a
// relocated copy.
const std::map<uint32_t, step>& steps_by_offset() {
    static const std::map<uint32_t, step> table = {
        {symbol_offset("boot_enable_caches"), step::enable},
        {symbol_offset("boot_relocate_self"), step::relocate},
        {symbol_offset("boot_fix_got"), step::fix_got},
        {symbol_offset("boot_decompress_payload"), step::decompress},
        {symbol_offset("boot_sync_caches"), step::sync},
        {symbol_offset("boot_disable_caches"), step::disable},
    };
    return table;
}

// Where offset 0 of a relocated copy would lie. The copy itself begins with the 32 bytes that hold
// the restart point.
uint32_t copy_address_behind(uint32_t kernel_end, uint32_t image_address) {
    const uint32_t source = (image_address + symbol_offset("boot_check_overlap")) & ~0x1fU;
    const uint32_t destination = (kernel_end + 0x900) & ~0xffU;
    return image_address + (destination - source);
}

} // namespace

// The members are initialised in the order of their declaration: the kernel, the file that packs
// it, then the layout read from the file. Reordering them in the class would use one before it
// exists.
sample_image::sample_image(uint32_t kernel_size, uint32_t padding)
    : kernel{make_kernel(kernel_size)},
      file{link_image(make_payload(kernel, padding), kernel_size)}, layout{file} {}

std::ostream& operator<<(std::ostream& out, step shown) {
    // The order must match the enumerators of `step`, whose values are the indexes.
    constexpr const char* names[] = {"enable",     "relocate", "fix_got",
                                     "decompress", "sync",     "disable"};
    return out << names[static_cast<int>(shown)];
}

const bytes& board_tree() {
    static const bytes tree = compile_tree(R"(
        #address-cells = <2>;
        #size-cells = <2>;
        chosen { bootargs = "console=ttyAMA0"; };
        soc { bus { uart { reg = <0 0x9000000 0 0x1000>; }; }; };
        memory { device_type = "memory"; reg = <0 0x80200000 0 0x200000>; };)");
    return tree;
}

road::road(sample_image loaded, uint32_t load_address, uint32_t mode)
    : image{std::move(loaded)}, image_address_{load_address} {
    core.add_ram(memory_start, 0x400000);
    // An image below the main memory gets 256 KiB of its own from the start of its page, and has
    // to fit in that.
    if (load_address < memory_start) core.add_ram(load_address & ~0xfffU, 0x40000);
    core.load(load_address, image.file);
    core.load(tree_address, board_tree());

    core.set_cpsr(mode);
    core.set(r1, machine_number);
    core.set(r2, tree_address);
    core.set(pc, load_address);
    expected.mode = mode & mode_mask;
}

uint32_t road::address_of(std::string_view symbol) const {
    return image_address_ + symbol_offset(symbol);
}

void road::follow(uint32_t address) {
    static const uint32_t restart_point = symbol_offset("boot_check_overlap");
    // The base changes when execution reaches the restart point in the copy, not when the copy is
    // made, as the original still runs in between.
    if (copy_address_ && address == *copy_address_ + restart_point) image_address_ = *copy_address_;

    // Until the loader has set it, sp points nowhere near.
    const uint32_t depth = image_address_ + image.layout.stack_top - core.get(sp);
    if (depth < 0x10000 && !core.accesses.empty() && core.accesses.back().is_store)
        stack_depth = std::max(stack_depth, depth);

    const auto reached = steps_by_offset().find(address - image_address_);
    if (reached == steps_by_offset().end()) return;
    passed.push_back(reached->second);
    if (reached->second == step::relocate)
        copy_address_ = copy_address_behind(expected.address + image.kernel.size(), image_address_);
}

void road::run_to(std::string_view symbol) {
    const uint32_t offset = symbol_offset(symbol);
    // follow has to come first: it may move image_address_, and the comparison after it must use
    // the new base.
    core.run_until([&](uint32_t address) {
        follow(address);
        return address == image_address_ + offset;
    });
}

void road::finish() {
    run_to("boot_jump_to_kernel");
    // From the jump on, the core runs without follow, so no more steps are noted.
    core.run_to(expected.address);

    const uint32_t size = image.kernel.size();
    EXPECT_EQ(core.memory(expected.address, size), image.kernel);
    EXPECT_TRUE(core.cache.can_run(expected.address, size, false)) << "the caches hold it back";
    // A store that is still just in a cache could be written back later, over memory that the
    // kernel uses by then. So each stored address must have reached memory by now.
    EXPECT_EQ(std::ranges::count_if(core.accesses,
                                    [this](memory_access access) {
                                        return access.is_store &&
                                               !core.cache.is_in_memory(access.address, 1);
                                    }),
              0)
        << "stores may yet be evicted over the kernel's own";
    EXPECT_EQ(core.get(r0), 0U);
    EXPECT_EQ(core.get(r1), expected.r1);
    EXPECT_EQ(core.get(r2), expected.r2);
    EXPECT_EQ(core.cpsr() & mode_mask, expected.mode);

    // A kernel entered in HYP mode runs under HSCTLR, so its MMU and data cache bits are the ones
    // to check there.
    const cp15::name control = expected.mode == hyp_mode ? cp15::hsctlr : cp15::sctlr;
    EXPECT_EQ(core.system_registers[control] & 0x5, 0U) << "the MMU or the data cache is on";
}
