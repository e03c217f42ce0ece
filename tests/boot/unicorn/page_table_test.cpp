// The flat section table that boot_enable_caches writes below the kernel.
#include "tests/boot/unicorn/routine_fixture.h"

namespace {

// Sections, first to last, whose entries have the same low bits.
struct stretch {
    uint32_t first, last, flags;

    bool operator==(const stretch&) const = default;
};

std::ostream& operator<<(std::ostream& out, const stretch& shown) {
    return out << hex(shown.first) << ".." << hex(shown.last) << ": " << hex(shown.flags);
}

using stretches = std::vector<stretch>;

// The two values differ in bits 2 to 4: `cached` sets bits 2 and 3, which make a section
// bufferable and cacheable, and `device` sets bit 4, which from ARMv7 on forbids execution.
constexpr uint32_t device = 0xc12;
constexpr uint32_t cached = 0xc0e;

class PageTable : public routine_fixture {
protected:
    // All that is not mapped flat as a device, which cannot be run.
    stretches build(uint32_t kernel_address, uint32_t table) {
        core.add_ram(table, 0x4000);
        enable_caches(kernel_address, table);
        EXPECT_EQ(core.system_registers[cp15::ttbr0], table);

        stretches found;
        for (uint32_t section = 0; section < 4096; ++section) {
            // A flat entry holds its own section number in the top twelve bits, so the exclusive
            // or leaves the flags alone: 0x80000c0e for section 0x800 gives 0xc0e. An entry that
            // maps elsewhere keeps high bits and shows up as a stretch of its own.
            const uint32_t flags = core.word(table + 4 * section) ^ section << 20;
            if (flags == device) continue;
            if (!found.empty() && found.back().last + 1 == section && found.back().flags == flags)
                found.back().last = section;
            else
                found.push_back({section, section, flags});
        }
        return found;
    }
};

TEST_F(PageTable, Caches256MiBFromTheStartOfRam) {
    EXPECT_EQ(build(0x80008000, 0x80004000), (stretches{{0x800, 0x8ff, cached}}));
    // With RAM at 0, the loader's code lies outside the 256 MiB. The section that holds it and the
    // next one are cached too, since the routine goes on running there once the MMU is on.
    EXPECT_EQ(build(0x00008000, 0x00004000),
              (stretches{{0x000, 0x0ff, cached}, {0x804, 0x805, cached}}));
}

TEST_F(PageTable, SetsBit4BeforeArmv7) {
    uint32_t ram = 0x80000000;
    for (const uint32_t id : {main_id::arm920t, main_id::arm1136, main_id::fa526}) {
        core.system_registers[cp15::midr] = id;
        EXPECT_EQ(build(ram + 0x8000, ram + 0x4000), (stretches{{0x800, 0x8ff, 0xc1e}})) << hex(id);
        // Each pass needs fresh RAM for its table. Three steps of 64 KiB stay within the first 256
        // KiB, so the stretch begins at 0x800 each time.
        ram += 0x10000;
    }
}

TEST_F(PageTable, StartsAtTheNextSectionFrom256KiBOn) {
    // These tables lie just before and exactly at 0x40000 into the section. In the second case the
    // stretch moves up as a whole and still has 256 sections.
    EXPECT_EQ(build(0x80043ffc, 0x8003c000), (stretches{{0x800, 0x8ff, cached}}));
    EXPECT_EQ(build(0x80044000, 0x80040000), (stretches{{0x801, 0x900, cached}}));
}

TEST_F(PageTable, EndsAtTheTopOfTheAddressSpace) {
    EXPECT_EQ(build(0xf0008000, 0xf0004000),
              (stretches{{0x804, 0x805, cached}, {0xf00, 0xfff, cached}}));
    // Section 0xf80 leaves 128 sections up to the top. The stretch is cut short there and does not
    // wrap to section 0.
    EXPECT_EQ(build(0xf8008000, 0xf8004000),
              (stretches{{0x804, 0x805, cached}, {0xf80, 0xfff, cached}}));
}

TEST_F(PageTable, CoversCodeThatStraddlesTwoSections) {
    place_image(0x10000000 - 0x1020); // Only the first eight instructions lie below.
    EXPECT_EQ(build(0x80008000, 0x80004000),
              (stretches{{0x0ff, 0x100, cached}, {0x800, 0x8ff, cached}}));
}

TEST_F(PageTable, HasNoSectionAfterCodeInTheLastOne) {
    // A following section would have number 4096, whose entry would lie just past the 0x4000 bytes
    // of the table.
    place_image(0xfff00000);
    EXPECT_EQ(build(0x80008000, 0x80004000),
              (stretches{{0x800, 0x8ff, cached}, {0xfff, 0xfff, cached}}));
}

} // namespace
