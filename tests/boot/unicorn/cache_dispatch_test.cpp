// Which cache routines each main ID gets.
#include "tests/boot/unicorn/routine_fixture.h"

namespace {

struct cpu_row {
    uint32_t value, mask;
    uint32_t sample; // A main ID that no earlier row matches.
    std::string_view enable, disable, sync;
};

constexpr std::string_view none;

constexpr cpu_row rows[] = {
    {0x41000000, 0xff00f000, 0x41560610, none, none, none},
    {0x41007000, 0xfff8fe00, 0x41047100, none, none, none},
    {0x41807200, 0xffffff00, 0x41807204, "armv4", "armv4", none},
    {0x41007400, 0xff00ff00, 0x41807400, "armv3_mpu", "armv3_mpu", "armv3"},
    {0x41009400, 0xff00ff00, 0x41029400, "armv4_mpu", "armv4_mpu", "armv4_mpu"},
    {0x41069260, 0xff0ffff0, 0x41069265, "armv4", "armv4", "armv5tej"},
    {0x00007000, 0x0000f000, 0x41027700, none, none, none},
    {0x4401a100, 0xffffffe0, 0x4401a119, "armv4", "armv4", "armv4"},
    {0x6901b110, 0xfffffff0, 0x6901b119, "armv4", "armv4", "armv4"},
    {0x56056900, 0xffffff00, 0x56056930, "armv4", "armv4", "armv4"},
    {0x56158000, 0xfffff000, 0x56158400, "armv4", "armv4", "armv5tej"},
    {0x56050000, 0xff0f0000, 0x56251311, "armv4", "armv4", "armv5tej"},
    {0x66015261, 0xff01fff1, 0x66015261, "fa526", "armv4", "fa526"},
    {0x00020000, 0x000f0000, 0x41129200, "armv4", "armv4", "armv4"},
    {0x00050000, 0x000f0000, 0x69052d06, "armv4", "armv4", "armv4"},
    {0x00060000, 0x000f0000, 0x4106a262, "armv4", "armv4", "armv5tej"},
    {0x0007b000, 0x000ff000, 0x4107b362, "armv6", "armv4", "armv6"},
    {0x000f0000, 0x000f0000, 0x410fc075, "armv7", "armv7", "armv7"},
    {0x00000000, 0x00000000, 0x66015260, none, none, none},
};

constexpr uint32_t row_size = 20;

class CacheDispatch : public routine_fixture {
protected:
    // Runs an operation as far as its slot, and returns the number of that row.
    uint32_t row_taken(const std::string& operation, uint32_t id) {
        core.system_registers[cp15::midr] = id;
        core.set(pc, address_of(operation));
        core.set(lr, return_address());
        const uint32_t table = address_of("boot_cpu_cache_table");
        core.run_until([=](uint32_t next) { return next - table < std::size(rows) * row_size; });
        return (core.get(pc) - table) / row_size;
    }

    void expect_family(const std::string& operation, uint32_t row, std::string_view family) {
        SCOPED_TRACE(operation + " of row " + std::to_string(row));
        EXPECT_EQ(row_taken(operation, rows[row].sample), row);
        core.run_until([](uint32_t) { return true; });
        EXPECT_EQ(core.get(pc), family == none ? return_address()
                                               : address_of(operation + "_" + std::string{family}));
    }
};

TEST_F(CacheDispatch, EachRowIsReachedAndLeadsToItsRoutines) {
    for (uint32_t row = 0; row < std::size(rows); ++row) {
        expect_family("boot_enable_caches", row, rows[row].enable);
        expect_family("boot_disable_caches", row, rows[row].disable);
        expect_family("boot_sync_caches", row, rows[row].sync);
    }
}

// One bit away from each sample, so that every bit of every mask counts.
TEST_F(CacheDispatch, TheFirstRowThatMatchesUnderItsMaskWins) {
    for (const cpu_row& neighbour : rows) {
        for (int bit = 0; bit < 32; ++bit) {
            const uint32_t id = neighbour.sample ^ 1U << bit;
            uint32_t first = 0;
            while ((id & rows[first].mask) != rows[first].value) ++first;
            EXPECT_EQ(row_taken("boot_disable_caches", id), first) << hex(id);
        }
    }
}

} // namespace
