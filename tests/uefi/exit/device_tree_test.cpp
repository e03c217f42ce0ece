// The kernel's device tree, through whole boots: where it comes from and what is added to it.
#include <libfdt.h>

#include "tests/fake_firmware/volume.h"
#include "tests/harness/device_tree.h"
#include "tests/uefi/trees.h"

namespace {

const std::string cannot_construct = "ERROR: Unable to construct new device tree.\n";
const std::string gave_up = "ERROR: Failed to update FDT and exit boot services\n";

struct machine_with_trees : checked_machine {
    explicit machine_with_trees(std::u16string_view options) : checked_machine{options} {
        tables.add("device-tree", pool.keep(sample_tree("firmware", "its own")));
        disk.files[u"board.dtb"] = {sample_tree("file")};
    }

    std::optional<std::string> model() const { return text_of(kernel, "/", "model"); }

    fake::volume disk;
};

// With this length, libfdt takes the property for its own successor.
bytes with_endless_property(bytes tree) {
    fdt_get_property_w(tree.data(), 0, "model", nullptr)->len = cpu_to_fdt32(-12);
    return tree;
}

// They begin one byte before the entry that ends them, and still end there.
bytes with_misaligned_reservations(bytes tree) {
    fdt_set_off_mem_rsvmap(tree.data(), fdt_off_dt_struct(tree.data()) - 17);
    return tree;
}

bytes with_total_size(bytes tree, uint32_t size) {
    fdt_set_totalsize(tree.data(), size);
    return tree;
}

// A sound tree of exactly this size, with no slack in it.
bytes tree_of_size(uint32_t size) {
    bytes tree(size);
    fdt_create_empty_tree(tree.data(), size);
    void* value = nullptr;
    for (int room = size - 64; fdt_setprop_placeholder(tree.data(), 0, "big", room, &value) != 0;)
        room -= 4;
    return tree;
}

TEST(DeviceTree, TheFirmwaresTreeIsCopiedPackedAndWithoutReservations) {
    machine_with_trees machine{u"console=ttyAMA0 caf\u00e9 -- \"a b\""};
    ASSERT_EQ(machine.boot(), handed_over);

    const void* const tree = to_pointer(machine.kernel.fdt_address);
    EXPECT_TRUE(machine.said("Using DTB from configuration table\n"));
    EXPECT_EQ(fdt_check_full(tree, machine.kernel.fdt_size), 0);
    EXPECT_EQ(machine.kernel.fdt_size, fdt_off_dt_strings(tree) + fdt_size_dt_strings(tree));
    EXPECT_EQ(fdt_num_mem_rsv(tree), 0);
    EXPECT_EQ(machine.model(), "firmware");
    EXPECT_EQ(property_of(machine.kernel, "/", "#size-cells"), std::nullopt);
    EXPECT_EQ(text_of(machine.kernel, "/chosen", "bootargs"),
              "console=ttyAMA0 caf\xc3\xa9 -- \"a b\"");
    EXPECT_EQ(property_of(machine.kernel, "/chosen", "quarn,uefi-system-table"),
              join({be32(0), be32(address_of(&machine.system))}));
}

TEST(DeviceTree, AnEmptyCommandLineLeavesTheTreesOwnBootargs) {
    machine_with_trees machine{u""};
    ASSERT_EQ(machine.boot(), handed_over);
    EXPECT_EQ(text_of(machine.kernel, "/chosen", "bootargs"), "its own");
}

TEST(DeviceTree, OfTwoTablesTheFirstCounts) {
    machine_with_trees machine{u""};
    machine.tables.add("device-tree", machine.pool.keep(sample_tree("second")));
    ASSERT_EQ(machine.boot(), handed_over);
    EXPECT_EQ(machine.model(), "firmware");
}

TEST(DeviceTree, AnAbsentOrBadFirmwareTreeGivesWayToAnEmptyOne) {
    for (const bool has_bad_tree : {false, true}) {
        checked_machine machine;
        if (has_bad_tree) machine.tables.add("device-tree", machine.pool.keep(noise(64)));
        ASSERT_EQ(machine.boot(), handed_over);

        EXPECT_EQ(
            machine.said("ERROR: Invalid header detected on UEFI supplied FDT, ignoring ...\n"),
            has_bad_tree);
        EXPECT_TRUE(machine.said("Generating empty DTB\n"));
        EXPECT_EQ(fdt_check_full(to_pointer(machine.kernel.fdt_address), machine.kernel.fdt_size),
                  0);
        EXPECT_EQ(property_of(machine.kernel, "/", "#address-cells"), be32(2));
        EXPECT_EQ(property_of(machine.kernel, "/", "#size-cells"), be32(2));
        EXPECT_EQ(property_of(machine.kernel, "/chosen", "bootargs"), std::nullopt);
    }
}

TEST(DeviceTree, AFileIsPreferredAndGetsAChosenNode) {
    machine_with_trees machine{u"dtb=board.dtb"};
    ASSERT_EQ(machine.boot(), handed_over);
    EXPECT_TRUE(machine.said("Using DTB from command line\n"));
    EXPECT_EQ(machine.model(), "file");
    EXPECT_EQ(text_of(machine.kernel, "/chosen", "bootargs"), "dtb=board.dtb");
}

TEST(DeviceTree, AnEmptyFileIsNoFile) {
    machine_with_trees machine{u"dtb=board.dtb"};
    machine.disk.files[u"board.dtb"] = {};
    ASSERT_EQ(machine.boot(), handed_over);
    EXPECT_EQ(machine.model(), "firmware");
}

TEST(DeviceTree, NoFileIsOpenedIfSecureBootMayBeOn) {
    const bytes on{1};
    const bytes unreadable{0, 0};
    for (const bytes& state : {on, unreadable}) {
        for (const auto& [options, is_named] : {std::pair{u"dtb=board.dtb", true},
                                                {u"nodtb=1", true},
                                                {u"a\ndtb=board.dtb", false}}) {
            machine_with_trees machine{options};
            machine.variables["global:SecureBoot"] = {state};
            ASSERT_EQ(machine.boot(), handed_over);
            EXPECT_EQ(machine.said("ERROR: Ignoring DTB from command line.\n"), is_named);
            EXPECT_EQ(machine.calls.count("Open"), 0);
            EXPECT_EQ(machine.model(), "firmware");
        }
    }
}

TEST(DeviceTree, AnUnusableFileEndsTheBoot) {
    const bytes sound = sample_tree("file");
    const struct {
        std::optional<bytes> file;
        lines complaints;
    } cases[] = {
        {std::nullopt,
         {"ERROR: Failed to open file: board.dtb\n", "ERROR: Failed to load device tree!\n",
          gave_up}},
        {noise(100), {"ERROR: Device Tree header not valid!\n", cannot_construct, gave_up}},
        {with_total_size(sound, sound.size() + 1),
         {"ERROR: Truncated device tree! foo!\n", cannot_construct, gave_up}},
        {tree_of_size(2 * MiB + 8), {cannot_construct, gave_up}},
        {tree_of_size(2 * MiB), {cannot_construct, gave_up}},       // No room for the node,
        {tree_of_size(2 * MiB - 32), {cannot_construct, gave_up}},  // for the command line,
        {tree_of_size(2 * MiB - 240), {cannot_construct, gave_up}}, // for the last property.
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file ? each.file->size() : 0);
        machine_with_trees machine{u"dtb=board.dtb"};
        machine.disk.files.clear();
        if (each.file) machine.disk.files[u"board.dtb"] = {*each.file};
        EXPECT_EQ(machine.boot(), EFI_LOAD_ERROR);
        EXPECT_EQ(machine.complaints(), each.complaints);
        EXPECT_EQ(machine.memory.held(), page_ledger{});
    }
}

TEST(DeviceTree, DamageBehindASoundHeaderEndsTheBootWhereverTheTreeIsFrom) {
    const bytes sound = sample_tree("damaged");
    const bytes cases[] = {
        with_endless_property(sound),
        with_endless_reservations(sound),
        with_endless_reservations(compile_tree("a = <0 0 0 0 0 0>;")), // Zeros, but no entry.
        with_misaligned_reservations(sound),
    };
    for (const bytes& tree : cases) {
        for (const char16_t* options : {u"dtb=board.dtb", u""}) {
            SCOPED_TRACE(&tree - cases);
            checked_machine machine{options};
            fake::volume disk;
            disk.files[u"board.dtb"] = {tree};
            machine.tables.add("device-tree", machine.pool.keep(tree));
            EXPECT_EQ(machine.boot(), EFI_LOAD_ERROR);
            EXPECT_EQ(machine.complaints(), (lines{cannot_construct, gave_up}));
            EXPECT_EQ(machine.memory.held(), page_ledger{});
        }
    }
}

// Nothing but its header tells how large the firmware's tree is.
TEST(DeviceTree, AFirmwareTreeThatClaimsOverTwoMibIsNotRead) {
    bytes tree = with_total_size(sample_tree("firmware"), INT32_MAX);
    fdt_set_off_dt_struct(tree.data(), 0x10000000);
    checked_machine machine;
    machine.tables.add("device-tree", machine.pool.keep(tree));
    EXPECT_EQ(machine.boot(), EFI_LOAD_ERROR);
    EXPECT_EQ(machine.complaints(), (lines{cannot_construct, gave_up}));
}

TEST(DeviceTree, ATreeMayFillNearlyAllOfTwoMib) {
    machine_with_trees machine{u"dtb=board.dtb"};
    machine.disk.files[u"board.dtb"] = {tree_of_size(2 * MiB - 320)};
    EXPECT_EQ(machine.boot(), handed_over);
}

TEST(DeviceTree, NoRoomForTheNewTreeEndsTheBoot) {
    machine_with_trees machine{u""};
    machine.calls.fail("AllocatePages 512 below 0xffffffff");
    EXPECT_EQ(machine.boot(), EFI_LOAD_ERROR);
    EXPECT_TRUE(machine.said("Exiting boot services...\n"));
    EXPECT_EQ(machine.complaints(),
              (lines{"ERROR: Unable to allocate memory for new device tree.\n", gave_up}));
}

} // namespace
