// The legacy road, from real boot loaders and from one of our own that can stage any entry.
#include <libfdt.h>

#include "support/integers.h"
#include "tests/harness/device_tree.h"
#include "tests/qemu/emulator.h"
#include "tests/qemu/firmware.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

constexpr uint32_t user_mode = 0x10, fiq_mode = 0x11, irq_mode = 0x12, svc_mode = 0x13;
constexpr uint32_t hyp_mode = 0x1a, system_mode = 0x1f;
constexpr uint32_t machine_number = 0x1234abcd;

void expect_handover(const boot& run, const demo_image& image, uint32_t ram, const char* mode) {
    run.expect_kernel_of(image);
    EXPECT_EQ(run["pc"], hex(ram + 0x8000));
    EXPECT_EQ(run["mode"], mode);
    EXPECT_THAT(run["masked"], EndsWith("IF"));
}

bytes tree_with_ram(uint32_t start, uint32_t size) {
    return compile_tree("#address-cells = <1>; #size-cells = <1>;"
                        "memory { device_type = \"memory\"; reg = <" +
                        hex(start) + " " + hex(size) + ">; };");
}

// How tests/bare_metal/legacy_loader.S is to enter the image, which it does with alignment checks
// on and interrupts unmasked. QEMU keeps the first MiB of its RAM for itself, so ours starts later.
struct entry {
    uint32_t ram = 0x48000000;
    uint32_t address = ram + 0x10000;
    uint32_t mode = svc_mode;
    command board = virt(mode == hyp_mode ? ",virtualization=on" : "");
    bytes parameters = {}; // By default r2 points at zeros.
    uint32_t parameters_at = 0x40300000;

    command options(const demo_image& image) const {
        bytes loader = bare_metal_program("legacy_loader");
        set_word_at(loader, 4, address);
        set_word_at(loader, 8, mode);
        set_word_at(loader, 12, machine_number);
        set_word_at(loader, 16, parameters_at);

        command all = board + load_at(0x40200000, image.folder.add("loader", loader), true) +
                      load_at(address, image.path);
        if (parameters.empty()) return all;
        return all + load_at(parameters_at, image.folder.add("parameters", parameters));
    }
};

void expect_boot(const demo_image& image, const entry& how) {
    const boot run{how.options(image)};
    expect_handover(run, image, how.ram, how.mode == hyp_mode ? "HYP" : "SVC");
    EXPECT_EQ(run["r1"], hex(machine_number));
    EXPECT_EQ(run["r2"], hex(how.parameters_at));
}

// QEMU's loader puts the file 0x10000 above the start of RAM, where this kernel needs the room.
TEST(Legacy, QemusLoaderStartsItOnBoardsWithRamAnywhere) {
    const demo_image image{demo_kernel(200 * KiB)};
    const std::string tree = image.folder.add("tree", tree_with_ram(0x60000000, 128 * MiB));
    const struct {
        command board;
        uint32_t ram;
        const char *mode, *r1, *parameters;
    } boards[] = {
        {virt(), virt_ram, "SVC", "0xffffffff", "device tree"},
        {virt(",virtualization=on"), virt_ram, "HYP", "0xffffffff", "device tree"},
        {virt(",virtualization=on,gic-version=3"), virt_ram, "HYP", "0xffffffff", "device tree"},
        {{"-M", "vexpress-a9"}, 0x60000000, "SVC", "0x8e0", "tag list"},
        {{"-M", "vexpress-a9", "-dtb", tree}, 0x60000000, "SVC", "0x8e0", "device tree"},
        {{"-M", "vexpress-a15,secure=off"}, 0x80000000, "HYP", "0x8e0", "tag list"},
        {{"-M", "realview-pbx-a9"}, 0, "SVC", "0x76d", "tag list"},
        {{"-M", "versatilepb", "-cpu", "cortex-r5"}, 0, "SVC", "0x183", "tag list"},
    };
    for (const auto& [board, ram, mode, r1, parameters] : boards) {
        const boot run{board + command{"-kernel", image.path}};
        expect_handover(run, image, ram, mode);
        EXPECT_EQ(run["r1"], r1);
        EXPECT_EQ(run["parameters"], parameters);
    }
}

TEST(Legacy, UBootStartsItInBothModes) {
    const demo_image image;
    const command script = u_boot(image.folder, "qfw load 40400000 44000000; setenv bootargs hi; "
                                                "bootz 40400000 - $fdtcontroladdr");
    for (const auto& [features, mode] : {std::pair{"", "SVC"}, {",virtualization=on", "HYP"}}) {
        const boot run{virt(features) + script + command{"-kernel", image.path}};
        expect_handover(run, image, virt_ram, mode);
        EXPECT_EQ(run["/chosen/bootargs"], "\"hi\"");
    }
}

TEST(Legacy, TheBootLoadersRegistersSurviveEveryEntryMode) {
    const demo_image image{demo_kernel(200 * KiB)};
    for (uint32_t mode : {user_mode, fiq_mode, irq_mode, svc_mode, system_mode, hyp_mode})
        expect_boot(image, {.mode = mode});
}

TEST(Legacy, BootsFromBothSidesOfTheOverlapAndDeferralBoundaries) {
    constexpr uint32_t kernel_size = 300 * KiB;
    const demo_image image{demo_kernel(kernel_size)};

    // A tree moves the start of RAM, so that the image can lie below the kernel too.
    constexpr uint32_t ram = 0x48400000;
    constexpr uint32_t kernel = ram + 0x8000;
    const image_layout layout{image.contents};
    const uint32_t boundaries[] = {
        kernel - 0x104000 - layout.bss_end,                   // The caches wait.
        kernel - 0x4000 - layout.heap_end,                    // The page table meets the heap.
        kernel - symbol_offset("boot_check_overlap"),         // The caches no longer wait.
        kernel + kernel_size - symbol_offset("boot_fix_got"), // The kernel ends below the code.
    };

    const bytes tree = tree_with_ram(ram, 64 * MiB);
    for (uint32_t boundary : boundaries)
        for (uint32_t address : {align_down(boundary - 32, 32), align_up(boundary + 1, 32)})
            for (uint32_t mode : {svc_mode, hyp_mode})
                expect_boot(image,
                            {.ram = ram, .address = address, .mode = mode, .parameters = tree});
}

// No cache routine serves this main ID, so nothing turns the alignment checks off on the way.
TEST(Legacy, NothingOnTheRoadIsUnaligned) {
    const demo_image image{demo_kernel(200 * KiB + 3)};
    const command board = virt() + command{"-global", "cortex-a15-arm-cpu.midr=0x42010000"};
    const bytes tree = tree_with_ram(0x48000000, 64 * MiB);
    for (uint32_t at : {0x40300000, 0x40300001})
        expect_boot(image, {.board = board, .parameters = tree, .parameters_at = at});

    // The second change is only there to keep the demo kernel from reading this tree.
    bytes misaligned_inside = tree;
    ++misaligned_inside[offsetof(fdt_header, off_dt_struct) + 3];
    ++misaligned_inside[offsetof(fdt_header, off_mem_rsvmap)];
    expect_boot(image, {.board = board, .parameters = misaligned_inside});
}

TEST(Legacy, ACopyInTheTop256MiBCanRun) {
    const demo_image image{demo_kernel(3 * MiB)};
    expect_boot(image, {.ram = 0xf0000000, .address = 0xf0008000, .board = virt("", 3072)});
}

TEST(Legacy, CodeAcrossAMiBBoundaryOutsideTheWindowCanRun) {
    const demo_image image;
    const uint32_t table_builder = align_down(symbol_offset("boot_build_section_table"), 32);
    expect_boot(image, {.ram = 0x40400000,
                        .address = 0x5c000000 - table_builder,
                        .parameters = tree_with_ram(0x40400000, 64 * MiB)});
}

TEST(Legacy, TheEstimateIsThe128MiBBoundaryBelowTheImage) {
    expect_boot(demo_image{}, {.ram = 0x48000000, .address = 0x4ff00000});
}

TEST(Legacy, ABankTooHighToRoundUpLeavesTheEstimate) {
    expect_boot(demo_image{}, {.parameters = tree_with_ram(0xfff00000, 1 * MiB)});
}

TEST(Legacy, ADamagedPayloadHalts) {
    const demo_image image;
    const uint32_t size_word = image_layout{image.contents}.size_word;

    for (uint32_t offset : {symbol_offset("boot_payload") + 1000, size_word}) {
        bytes damaged = image.contents;
        damaged[offset] ^= 4;
        write_file(image.path, damaged);

        // QEMU logs the first run of either place.
        const entry how{.address = 0x49000000};
        const std::string halt = hex(how.address + symbol_offset("boot_halt"));
        const std::string log = image.folder / hex(offset);
        process emulator{
            emulator_command(how.options(image) + command{"-D", log, "-d", "in_asm", "-dfilter",
                                                          halt + "+4,0x48008000+4"})};

        ASSERT_TRUE(wait_for_file(log));
        EXPECT_THAT(emulator.terminate().errors, Not(HasSubstr("demo kernel")));
        const bytes text = read_file(log);
        EXPECT_THAT(std::string(text.begin(), text.end()), HasSubstr(halt));
    }
}

} // namespace
