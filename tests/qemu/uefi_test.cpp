// The UEFI road under EDK2 and U-Boot, from the PE entry to the kernel.
#include "tests/harness/device_tree.h"
#include "tests/qemu/emulator.h"
#include "tests/qemu/firmware.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;

enum firmware { under_edk2, under_u_boot };

// Every TEST_P of this fixture runs once under each firmware, with the same image and expectations
// except where a test asks GetParam.
class Uefi : public testing::TestWithParam<firmware> {
protected:
    command with_options(const std::string& options) const {
        // EDK2 receives the image directly from QEMU, while U-Boot has to load it by name from a
        // disk.
        const command start = GetParam() == under_edk2
                                  ? edk2(image.path, options)
                                  : u_boot_uefi(image.folder, {{"quarn.efi", image.contents}},
                                                {"quarn.efi"}, options);
        return virt() + memory.options() + start;
    }

    // Only the low words of the two 64-bit addresses are kept.
    struct range {
        uint32_t physical;
        uint32_t virtual_start;
    };

    // Reads the memory map through the properties the stub left in the tree, and picks the ranges
    // that the firmware needs at run time.
    std::vector<range> runtime_ranges(const boot& run) const {
        // The firmware chooses the distance between descriptors, 48 bytes under EDK2 and 40 under
        // U-Boot, so the loop must step by the reported size.
        const uint32_t stride = run.number("/chosen/quarn,uefi-mmap-desc-size");
        const bytes map = memory.read(run.number("/chosen/quarn,uefi-mmap-start"),
                                      run.number("/chosen/quarn,uefi-mmap-size"));
        std::vector<range> ranges;
        // The attributes are 64 bits at offset 32. The runtime flag is bit 63, and so the top bit
        // of the word at offset 36.
        for (size_t at = 0; at < map.size(); at += stride)
            if (word_at(map, at + 36) >> 31)
                ranges.push_back({word_at(map, at + 8), word_at(map, at + 16)});
        // Without this, the loops over the result would pass on an empty map without checking
        // anything.
        EXPECT_FALSE(ranges.empty());
        return ranges;
    }

    demo_image image;
    guest_memory memory;
};

INSTANTIATE_TEST_SUITE_P(Under, Uefi, testing::Values(under_edk2, under_u_boot),
                         [](auto test) { return test.param == under_edk2 ? "Edk2" : "UBoot"; });

TEST_P(Uefi, TheKernelArrivesWithItsTreeAndTables) {
    const boot run{with_options("console=none root=/dev/quarn")};
    run.expect_kernel_of(image);
    EXPECT_EQ(run["r1"], "0xffffffff");
    EXPECT_EQ(run["mode"], "SVC");
    // The kernel has to start 0x8000 above a 2 MiB boundary.
    EXPECT_EQ(run.number("pc") % 0x200000, 0x8000);
    EXPECT_THAT(run.console(), HasSubstr("EFI stub: Booting Quarn Kernel...\n"
                                         "EFI stub: Entering in SVC mode with MMU enabled\n"
                                         "EFI stub: Using DTB from configuration table\n"
                                         "EFI stub: Exiting boot services...\n"));

    EXPECT_EQ(run["/chosen/bootargs"], "\"console=none root=/dev/quarn\"");
    // The system table begins with this signature, so the address in the tree really leads to it.
    EXPECT_EQ(memory.read(run.number("/chosen/quarn,uefi-system-table"), 8), to_bytes("IBI SYST"));
    EXPECT_EQ(run.number("/chosen/quarn,uefi-mmap-desc-size"), GetParam() == under_edk2 ? 48 : 40);
    EXPECT_EQ(run.number("/chosen/quarn,uefi-mmap-desc-ver"), 1);

    // The table starts with the size of the map, and the map itself follows 24 bytes in. The tree
    // has to point at this same copy.
    const uint32_t exit_map = run.number("exit map table");
    EXPECT_EQ(run.number("/chosen/quarn,uefi-mmap-start"), exit_map + 24);
    EXPECT_EQ(run.number("/chosen/quarn,uefi-mmap-size"), memory.word(exit_map));
    EXPECT_EQ(memory.read(run.number("memory reserve table"), 16), bytes(16));

    // The table has two records of two words, one for each of two moments. In the first word the
    // low five bits are the processor mode, 0x13 for SVC, and in the second bit 0 says that the
    // MMU is on.
    const bytes cpu = memory.read(run.number("cpu mode table"), 16);
    for (size_t moment : {0, 8}) {
        EXPECT_EQ(word_at(cpu, moment) & 0x1f, 0x13);
        EXPECT_EQ(word_at(cpu, moment + 4) & 1, 1);
    }

    uint32_t previous = 0;
    // Virtual addresses start in the 64 KiB block at 0x20000000 and rise from there, each keeping
    // its offset within 64 KiB. A first range at a physical address ending in 4000 would get
    // 0x20004000. Zero marks that no range has been seen yet, which is unambiguous because the
    // first address is not zero.
    for (const auto [physical, virtual_start] : runtime_ranges(run)) {
        EXPECT_EQ(virtual_start % 0x10000, physical % 0x10000);
        if (previous == 0)
            EXPECT_EQ(virtual_start & ~0xffff, 0x20000000);
        else
            EXPECT_GT(virtual_start, previous);
        previous = virtual_start;
    }
}

TEST_P(Uefi, NovamapLeavesRuntimeRangesWhereTheyAre) {
    // The debug option is there for the last check, which compares the address the stub prints
    // with the one at which the kernel was entered.
    const boot run{with_options("efi=novamap,debug")};
    run.expect_kernel_of(image);
    for (const auto [physical, virtual_start] : runtime_ranges(run))
        EXPECT_EQ(virtual_start, physical);
    EXPECT_THAT(run.console(), HasSubstr("EFI stub: DEBUG: image addr == " + run["pc"]));
}

TEST_P(Uefi, QuietSilencesTheStub) {
    const boot run{with_options("quiet")};
    // Silence proves something only once the kernel has been seen to start.
    run.expect_kernel_of(image);
    EXPECT_THAT(run.console(), Not(HasSubstr("EFI stub")));
}

TEST(Continuation, ReachesTheKernelInBothModesWithTheMmuOnAndOff) {
    const demo_image image;
    const disk_files files = {{"quarn.efi", image.contents},
                              {"mmu_off.efi", bare_metal_program("mmu_off")}};
    for (const std::string mode : {"SVC", "HYP"}) {
        for (const std::string mmu : {"enabled", "disabled"}) {
            // U-Boot runs applications with the MMU on. For the other case a small program goes
            // first, turns it off and returns, so the image starts in that state.
            const command first = mmu == "enabled" ? command{} : command{"mmu_off.efi"};
            const boot run{virt(mode == "HYP" ? ",virtualization=on" : "") +
                           u_boot_uefi(image.folder, files, first + command{"quarn.efi"})};
            // The message confirms that the intended combination was really reached, before the
            // checks on the kernel.
            EXPECT_THAT(run.console(), HasSubstr("Entering in " + mode + " mode with MMU " + mmu));
            run.expect_kernel_of(image);
            EXPECT_EQ(run["mode"], mode);
            EXPECT_EQ(run["r1"], "0xffffffff");
            EXPECT_EQ(run["parameters"], "device tree");
        }
    }
}

// Flash is all that the board has at the addresses to which the image is linked.
TEST(Stub, TouchesNoLinkTimeAddress) {
    const demo_image image;
    const disk_files files = {{"quarn.efi", image.contents},
                              {"unmap.efi", bare_metal_program("unmap_flash")}};
    // The order matters: the first program takes the flash mapping away and returns, and then any
    // access by the stub to a link-time address would fault.
    const boot run{virt() + u_boot_uefi(image.folder, files, {"unmap.efi", "quarn.efi"})};
    // Either application could fail, and if the first did, the boot of the second would prove
    // nothing.
    EXPECT_THAT(run.console(), Not(HasSubstr("Application failed")));
    run.expect_kernel_of(image);
}

// Offers one disk of good and damaged device trees to both firmwares, so that the tests differ
// only in the options or script they pass.
class NamedFile : public testing::Test {
protected:
    command in_u_boot(const std::string& options) const {
        return virt() + u_boot_uefi(image.folder, files, {"quarn.efi"}, options);
    }

    command in_edk2_shell(const std::string& script) const {
        return virt() + edk2_shell(image.folder, script, files);
    }

    demo_image image;
    // The property exists in no other tree here, so finding it in the kernel's tree shows which
    // one was used. The member has to precede files, which is built from it.
    bytes tree = compile_tree("chosen { origin = \"the disk\"; };");
    // The folder has a second use: naming "boot" itself gives a path that opens but cannot be read
    // as a file. The cut tree lacks just its last byte.
    disk_files files = {{"quarn.efi", image.contents},
                        {"boot/board.dtb", tree},
                        {"cut.dtb", {tree.begin(), tree.end() - 1}},
                        {"endless.dtb", with_endless_reservations(tree)}};
};

// Each message ends its own line, so joining them demands that they appear directly after one
// another, with no other output between.
const std::string cannot_read = "EFI stub: ERROR: Failed to read file\n";
const std::string cannot_load = "EFI stub: ERROR: Failed to load device tree!\n";
const std::string cannot_construct = "EFI stub: ERROR: Unable to construct new device tree.\n";
const std::string gave_up = "EFI stub: ERROR: Failed to update FDT and exit boot services\n";

TEST_F(NamedFile, IsLoadedFromTheImagesVolume) {
    const boot run{in_u_boot("dtb=/boot/board.dtb")};
    run.expect_kernel_of(image);
    EXPECT_THAT(run.console(), HasSubstr("EFI stub: Using DTB from command line\n"));
    EXPECT_EQ(run["/chosen/origin"], "\"the disk\"");
}

// Only EDK2 can turn text into a device path. As a plain file name, this one would not be found.
TEST_F(NamedFile, IsLoadedThroughADevicePathUnderEdk2) {
    // The HD part has to match the partition that fat_disk writes: number 1, disk signature zero,
    // start 0x800 and length 0x8000 sectors.
    const std::string path = "VenHw(837DCA9E-E874-4D82-B29A-23FE0E23D1E2,003E000A00000000)/"
                             "HD(1,MBR,0x00000000,0x800,0x8000)/boot/board.dtb";
    const boot run{in_edk2_shell("quarn.efi dtb=" + path)};
    run.expect_kernel_of(image);
    EXPECT_EQ(run["/chosen/origin"], "\"the disk\"");
}

TEST_F(NamedFile, AnUnusableTreeReturnsToUBoot) {
    // A missing file fails on opening and a folder on reading. The blank in the third case ends
    // the name at once, which also gets as far as the read. The last two files load, but no new
    // tree can be made from them.
    const std::pair<const char*, std::string> cases[] = {
        {"dtb=missing.dtb", "EFI stub: ERROR: Failed to open file: missing.dtb\n" + cannot_load},
        {"dtb=boot", cannot_read + cannot_load},
        {"dtb= boot/board.dtb", cannot_read + cannot_load},
        {"dtb=cut.dtb", "EFI stub: ERROR: Truncated device tree! foo!\n" + cannot_construct},
        {"dtb=endless.dtb", cannot_construct},
    };
    for (const auto& [options, messages] : cases) {
        const boot run{in_u_boot(options)};
        // The full chain of messages has to end in the stub giving up, and U-Boot has to report
        // the failure, which shows that control came back to it.
        EXPECT_THAT(run.console(),
                    AllOf(HasSubstr(messages + gave_up), HasSubstr("Application failed, r = 1\n")));
        // No program counter was reported, so the kernel did not run.
        EXPECT_EQ(run["pc"], "");
    }
}

// Only the last attempt can go on, and the shell has to get control back to make it.
TEST_F(NamedFile, Edk2OutlivesAnUnusableTreeOrRamDisk) {
    // An unusable tree is fatal to an attempt, but a RAM disk that cannot be read is not: the
    // third attempt reports it and boots without one.
    const boot run{in_edk2_shell("quarn.efi dtb=endless.dtb\n"
                                 "quarn.efi dtb=boot\n"
                                 "quarn.efi initrd=boot")};
    EXPECT_THAT(run.console(),
                AllOf(HasSubstr(cannot_construct + gave_up),
                      HasSubstr(cannot_read + cannot_load + gave_up),
                      HasSubstr(cannot_read + "EFI stub: ERROR: Failed to load initrd")));
    run.expect_kernel_of(image);
    EXPECT_EQ(run["ram disk table"], "");
}

} // namespace
