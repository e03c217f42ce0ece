// What the stub gathers from real firmware, as the kernel finds it in memory.
#include <algorithm>

#include "support/bytes.h"
#include "tests/qemu/emulator.h"
#include "tests/qemu/firmware.h"

namespace {

using testing::HasSubstr;

// A tagged event is its total size, a tag, the size of its data and the data, whose terminating
// zero counts. "Quarn initrd" has 12 characters, so its data size is 13 and its total size 8 + 13
// = 21.
bytes tagged_event(uint32_t tag, const std::string& description) {
    const uint32_t size = description.size() + 1;
    return join({le32(8 + size), le32(tag), le32(size), to_bytes(description), bytes{0}});
}

// The data goes in through standard input, and -binary gives back the 32 raw bytes as the log
// holds them.
bytes sha256_of(const bytes& data) {
    return output_of({"openssl", "dgst", "-sha256", "-binary"}, data);
}

// An empty part counts as not contained, because the search then returns an empty range.
bool contains(const bytes& data, const bytes& part) {
    return !std::ranges::search(data, part).empty();
}

// Boots the demo image with various devices attached, then follows the table addresses that the
// kernel reports into guest memory. Each test has its own image, memory and RAM disk.
class Gathering : public testing::Test {
protected:
    // The memory options have to be part of every board whose RAM a test reads through the memory
    // member.
    command board(const std::string& features = "") const {
        return virt(features) + memory.options();
    }

    command offering_ram_disk() const { return {"-initrd", image.folder.add("disk", ram_disk)}; }

    // The table is two words, the start of the RAM disk and its size.
    bytes ram_disk_of(const boot& run) const {
        const uint32_t table = run.number("ram disk table");
        return memory.read(memory.word(table), memory.word(table + 4));
    }

    demo_image image;
    guest_memory memory;
    // The odd length is no multiple of a word or a page, so a rounded size would show.
    bytes ram_disk = noise(100'003);
};

TEST_F(Gathering, TheRamDiskOnTheDevicePath) {
    const boot run{board() + edk2(image.path) + offering_ram_disk()};
    run.expect_kernel_of(image);
    EXPECT_THAT(run.console(), HasSubstr("from QUARN_EFI_INITRD_MEDIA_GUID device path\n"));
    EXPECT_EQ(ram_disk_of(run), ram_disk);
}

TEST_F(Gathering, NoRamDiskWithNoinitrd) {
    // The RAM disk is still on offer here, so its absence is the work of the option alone.
    const boot run{board() + edk2(image.path, "noinitrd") + offering_ram_disk()};
    run.expect_kernel_of(image);
    EXPECT_EQ(run["ram disk table"], "");
}

TEST_F(Gathering, TwoRamDiskFilesBackToBack) {
    const bytes second = noise(5000, 2);
    // The first file ends at an odd length, so the comparison below fails if the stub pads it
    // before appending the second.
    const disk_files files = {{"quarn.efi", image.contents}, {"one", ram_disk}, {"two", second}};
    const boot run{board() +
                   u_boot_uefi(image.folder, files, {"quarn.efi"}, "initrd=one initrd=two")};
    run.expect_kernel_of(image);
    EXPECT_EQ(ram_disk_of(run), join({ram_disk, second}));
}

TEST_F(Gathering, ASeedFromTheGenerator) {
    // With every byte alike, the seed is known whichever part of the file the generator hands out.
    const bytes entropy = bytes(64 * 1024, 0x5e);
    const boot run{board() + edk2(image.path) +
                   command{"-object",
                           "rng-random,id=source,filename=" + image.folder.add("entropy", entropy),
                           "-device", "virtio-rng-device,rng=source"}};
    run.expect_kernel_of(image);
    // The table is a size word followed by the seed itself, so 4 + 32 = 36 bytes are read.
    EXPECT_EQ(memory.read(run.number("seed table"), 36), join({le32(32), bytes(32, 0x5e)}));
}

TEST_F(Gathering, TheEventLogAndBothMeasurements) {
    const scratch_folder state;
    // Locals are destroyed in reverse order, so the emulator goes first, then the TPM, and last
    // the folder that holds its state and socket.
    const process tpm{{"timeout", "120", "swtpm", "socket", "--tpm2", "--tpmstate",
                       "dir=" + state.path().string(), "--ctrl",
                       "type=unixio,path=" + state / "socket", "--terminate"}};
    // QEMU connects to the socket as it starts, so the socket has to exist by then.
    ASSERT_TRUE(wait_for_file(state / "socket"));

    const boot run{board() + edk2(image.path, "measured") + offering_ram_disk() +
                   command{"-chardev", "socket,id=socket,path=" + state / "socket", "-tpmdev",
                           "emulator,id=tpm,chardev=socket", "-device",
                           "tpm-tis-device,tpmdev=tpm"}};
    run.expect_kernel_of(image);
    EXPECT_THAT(run.console(), HasSubstr("EFI stub: Measured initrd data into PCR 9\n"));

    // The load options were measured last before the copy, so it ends with their event.
    const uint32_t table = run.number("event log table");
    // The table holds the size of the log, the size of the final events already in it, a version
    // byte and then the log from offset 9.
    EXPECT_EQ(memory.read(table + 8, 1), bytes{2});
    const bytes log = memory.read(table + 9, memory.word(table));
    const bytes options_event = tagged_event(0x8f3b22ed, "LOADED_IMAGE::LoadOptions");
    // This signature opens a log in the TPM 2.0 format, whose events can carry several digests.
    EXPECT_TRUE(contains(log, to_bytes("Spec ID Event03")));
    EXPECT_EQ(bytes(log.end() - options_event.size(), log.end()), options_event);

    // The RAM disk came after it, so its event is the first of the final ones not in the copy.
    const uint32_t next = run.number("final events table") + 16 + memory.word(table + 4);
    // The number of digests depends on the TPM's active banks, so the digest and the tagged event
    // have no fixed offsets and are searched for in a window. Only the register number, 9, and the
    // event type, 6, have fixed places at the start.
    const bytes event = memory.read(next, 256);
    EXPECT_EQ(memory.read(next, 8), join({le32(9), le32(6)}));
    EXPECT_TRUE(contains(event, sha256_of(ram_disk)));
    EXPECT_TRUE(contains(event, tagged_event(0x8f3b22ec, "Quarn initrd")));
}

TEST_F(Gathering, TheDisplayAfterAModeChange) {
    const boot run{board() + edk2(image.path, "video=efifb:1024x768") +
                   command{"-device", "ramfb"}};
    run.expect_kernel_of(image);

    // The record holds a type byte, then width, height and depth, then the base and size of the
    // frame buffer.
    const bytes record = memory.read(run.number("display table"), 64);
    EXPECT_EQ(record[0x0f], 0x70);
    EXPECT_EQ(load_le16(&record[0x12]), 1024);
    EXPECT_EQ(load_le16(&record[0x14]), 768);
    EXPECT_EQ(load_le16(&record[0x16]), 32);
    EXPECT_GT(word_at(record, 0x18), virt_ram);
    // Four bytes per pixel without padding between lines: 1024 * 768 * 4 = 3145728.
    EXPECT_EQ(word_at(record, 0x1c), 1024 * 768 * 4);
    // These are pairs of width and position for red, green, blue and the unused bits: red is 8
    // bits from bit 16, blue 8 bits from bit 0.
    EXPECT_EQ(bytes(&record[0x26], &record[0x2e]), (bytes{8, 16, 8, 8, 8, 0, 8, 24}));
}

TEST_F(Gathering, NoDisplayForABlitOnlyDevice) {
    // EDK2 can draw on this device only by block transfers, so there is no linear frame buffer to
    // describe.
    const boot run{board() + edk2(image.path) + command{"-device", "virtio-gpu-pci"}};
    run.expect_kernel_of(image);
    EXPECT_EQ(run["display table"], "");
}

TEST_F(Gathering, ABridgeStopsMasteringTheBusOnlyOnRequest) {
    // The bridge sits in slot 3, which is the number in the reported name, and has a device behind
    // it.
    const command bridge = {"-device", "pci-bridge,id=bridge,chassis_nr=1,addr=3", "-device",
                            "virtio-rng-pci,bus=bridge,addr=1"};
    for (const auto& [options, state] :
         {std::pair{"", "on"}, {"efi=disable_early_pci_dma", "off"}}) {
        // Turning highmem off keeps the PCI windows below 4 GiB, within reach of 32-bit code.
        const boot run{board(",highmem=off") + edk2(image.path, options) + bridge};
        run.expect_kernel_of(image);
        EXPECT_EQ(run["pci bridge 3 bus master"], state);
    }
}

} // namespace
