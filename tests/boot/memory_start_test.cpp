// Where RAM starts, by device trees that dtc compiles.
#include "boot/memory_start.h"

#include <gtest/gtest.h>
#include <libfdt.h>

#include "tests/harness/device_tree.h"

namespace {

constexpr phys_addr estimate = 0x48000000;

phys_addr start_by(const std::string& root) {
    return boot_find_memory_start(estimate, compile_tree(root).data());
}

std::string cells(int address, int size) {
    return "#address-cells = <" + std::to_string(address) + ">; #size-cells = <" +
           std::to_string(size) + ">;";
}

std::string memory_node(const std::string& properties, const std::string& name = "memory") {
    return name + " { device_type = \"memory\"; " + properties + " };";
}

std::string banks(const std::string& entries, const std::string& name = "memory") {
    return memory_node("reg = <" + entries + ">;", name);
}

std::string window(const std::string& entries) {
    return "chosen { quarn,usable-memory-range = <" + entries + ">; };";
}

const std::string other_bank = banks("0x80000000 0x1000000");

TEST(MemoryStart, KeepsTheEstimateWithoutATree) {
    const uint32_t tag_list[] = {2, 0x54410001, 0, 0};
    EXPECT_EQ(boot_find_memory_start(estimate, tag_list), estimate);
    EXPECT_EQ(boot_find_memory_start(estimate, nullptr), estimate);

    bytes tree = compile_tree(other_bank);
    ASSERT_EQ(boot_find_memory_start(estimate, tree.data()), 0x80000000);
    tree[3] ^= 1;
    EXPECT_EQ(boot_find_memory_start(estimate, tree.data()), estimate);
}

TEST(MemoryStart, KeepsTheEstimateWhenItLiesInAnyBank) {
    EXPECT_EQ(start_by(banks("0x48000000 1")), estimate);
    EXPECT_EQ(start_by(banks("0x40000000 0x8000001")), estimate);
    EXPECT_EQ(start_by(banks("0 0x1000  0x40000000 0x10000000")), estimate);
    EXPECT_EQ(start_by(banks("0 0x1000", "a") + banks("0x40000000 0x10000000", "b")), estimate);

    EXPECT_EQ(start_by(banks("0x40000000 0x8000000")), 0x40000000);
    EXPECT_EQ(start_by(banks("0x48000001 0x8000000")), 0x48200000);
}

TEST(MemoryStart, TakesTheLowestBankThatHasASize) {
    EXPECT_EQ(start_by(banks("0x90000000 1  0x60000000 1  0x80000000 1")), 0x60000000);
    EXPECT_EQ(start_by(banks("0x90000000 1", "a") + banks("0x60000000 1", "b") + other_bank),
              0x60000000);
    EXPECT_EQ(start_by(banks("0x10000000 0  0x80000000 1")), 0x80000000);
    EXPECT_EQ(start_by(banks("0x10000000 0")), estimate);
    EXPECT_EQ(start_by(""), estimate);
}

TEST(MemoryStart, RoundsUpTo2MiBButNotTo4GiB) {
    EXPECT_EQ(start_by(banks("0 0x1000")), 0U);
    EXPECT_EQ(start_by(banks("1 0x1000")), 0x200000U);
    EXPECT_EQ(start_by(banks("0x80100000 0x1000000")), 0x80200000);
    EXPECT_EQ(start_by(banks("0xffe00000 0x1000")), 0xffe00000);
    EXPECT_EQ(start_by(banks("0xffe00001 0x1000")), estimate);
    EXPECT_EQ(start_by(banks("0xffffffff 1")), estimate);
}

TEST(MemoryStart, ReadsEntriesByTheRootsCellCounts) {
    EXPECT_EQ(start_by(cells(1, 2) + banks("0x90000000 0 1  0x80000000 1 0")), 0x80000000);
    EXPECT_EQ(start_by(cells(2, 1) + banks("0 0x90000000 1  0 0x80000000 1")), 0x80000000);
    EXPECT_EQ(start_by(cells(2, 2) + banks("0 0x90000000 0 1  0 0x80000000 0 1")), 0x80000000);

    // A count that is absent or cut short is 1, and only its first cell counts.
    EXPECT_EQ(start_by("#address-cells = <2>;" + banks("0 0x80000000 1")), 0x80000000);
    EXPECT_EQ(start_by("#address-cells = [00 00 02];" + other_bank), 0x80000000);
    EXPECT_EQ(start_by("#address-cells = <2 1>;" + banks("0 0x80000000 1")), 0x80000000);
}

TEST(MemoryStart, KeepsTheEstimateForOtherCellCounts) {
    for (const std::string& counts :
         {cells(0, 1), cells(3, 1), cells(1, 0), cells(1, 3), cells(0, 0)})
        EXPECT_EQ(start_by(counts + banks("0x80000000 0x80000000 0x80000000 1")), estimate)
            << counts;
}

TEST(MemoryStart, IgnoresAnEntryThatIsCutShort) {
    EXPECT_EQ(start_by(banks("0x80000000 1  0x10000000")), 0x80000000);
    EXPECT_EQ(start_by(memory_node("reg = <0x10000000>, [00 00 01];")), estimate);
}

TEST(MemoryStart, IgnoresBanksFrom4GiBOnButNotSizesThatReachThere) {
    EXPECT_EQ(start_by(cells(2, 2) + banks("1 0x40000000 1 0  0 0x80000000 0 1")), 0x80000000);
    EXPECT_EQ(start_by(banks("0x40000000 0xc0000000")), estimate);
    EXPECT_EQ(start_by(cells(2, 2) + banks("0 0x40000000 1 0")), estimate);
    EXPECT_EQ(start_by(cells(2, 2) + banks("0 0 0 1  0 0x40000000 0xffffffff 0xffffffff")),
              estimate);
}

TEST(MemoryStart, KnowsAMemoryNodeByItsDeviceTypeAlone) {
    EXPECT_EQ(start_by("soc { bus {" + banks("0x10000000 1", "sram") + "}; };"), 0x10000000U);

    for (const std::string type :
         {"", "device_type;", R"(device_type = "memory-controller";)", R"(device_type = "memor";)",
          "device_type = [6d 65 6d 6f 72 79];"})
        EXPECT_EQ(start_by("memory { " + type + " reg = <0x10000000 1>; };"), estimate) << type;
}

TEST(MemoryStart, JudgesANodeByItsUsableMemoryAloneIfItHasAny) {
    const std::string reg = "reg = <0x10000000 0x1000000>;";
    EXPECT_EQ(start_by(memory_node(reg + "quarn,usable-memory = <0x80000000 1>;")), 0x80000000);
    EXPECT_EQ(start_by(memory_node(reg + "quarn,usable-memory = <0x80000000>;")), estimate);
    EXPECT_EQ(start_by(memory_node(reg + "quarn,usable-memory;")), estimate);
}

TEST(MemoryStart, TakesTheLowestRamInsideAWindowWhateverTheEstimate) {
    const std::string ram = banks("0x10000000 0x1000000  0x40000000 0x40000000");
    EXPECT_EQ(start_by(window("0x44000000 0x10000000") + ram), 0x44000000U);
    EXPECT_EQ(start_by(window("0x11000000 0x2f000001") + ram), 0x40000000U);
    EXPECT_EQ(start_by(window("0x10ffffff 0x40000000") + ram), 0x11000000U);
    EXPECT_EQ(start_by(window("0x60000000 0xffffffff") + ram), 0x60000000U);
    EXPECT_EQ(start_by(window("0x60000000 1  0x10000000 1") + ram), 0x60000000U);
}

TEST(MemoryStart, KeepsTheEstimateWhenAWindowHoldsNoRam) {
    EXPECT_EQ(start_by(window("0x70000000 0x10000000") + other_bank), estimate);
    EXPECT_EQ(start_by(window("0x80000000 0") + other_bank), estimate);
    EXPECT_EQ(start_by(cells(2, 1) + window("1 0x80000000 1") + banks("0 0x80000000 1")), estimate);
}

TEST(MemoryStart, IgnoresAWindowThatIsCutShort) {
    EXPECT_EQ(start_by(window("0x80800000") + other_bank), 0x80000000);
}

TEST(MemoryStart, GoesByTheBanksBeforeTheDamageInATree) {
    bytes tree = compile_tree(other_bank + "broken {};" + banks("0x10000000 1", "lower"));
    const int broken = fdt_path_offset(tree.data(), "/broken");
    set_word_at(tree, fdt_off_dt_struct(tree.data()) + broken, 0xffffffff);
    EXPECT_EQ(boot_find_memory_start(estimate, tree.data()), 0x80000000);
}

TEST(MemoryStart, DoesNotMindReservationsWithoutAnEnd) {
    const bytes tree = with_endless_reservations(compile_tree(other_bank));
    EXPECT_EQ(boot_find_memory_start(estimate, tree.data()), 0x80000000);
}

// With -12, libfdt takes the property for its own successor.
TEST(MemoryStart, KeepsTheEstimateForANegativePropertyLength) {
    for (const int length : {-12, -1}) {
        bytes tree = compile_tree(other_bank);
        const int memory = fdt_path_offset(tree.data(), "/memory");
        fdt_get_property_w(tree.data(), memory, "reg", nullptr)->len = cpu_to_fdt32(length);
        EXPECT_EQ(boot_find_memory_start(estimate, tree.data()), estimate);
    }
}

} // namespace
