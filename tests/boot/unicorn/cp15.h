// What code asks of the system control coprocessor. The encodings are written out again from the
// ARM Architecture Reference Manual, so that a wrong one in support/cp15.inc shows.
#pragma once

#include <compare>
#include <cstdint>
#include <ostream>

namespace cp15 {

// The fields stand in the order of an MRC's operands. The default ordering lets a name be a key in
// an ordered container.
struct name {
    uint32_t opc1, crn, crm, opc2;

    auto operator<=>(const name&) const = default;
};

constexpr name midr{0, 0, 0, 0};
constexpr name ctr{0, 0, 0, 1};
constexpr name mpidr{0, 0, 0, 5};
constexpr name id_pfr1{0, 0, 1, 1};
constexpr name id_mmfr0{0, 0, 1, 4};
constexpr name id_mmfr1{0, 0, 1, 5};

constexpr name sctlr{0, 1, 0, 0};
constexpr name ttbr0{0, 2, 0, 0};
constexpr name ttbcr{0, 2, 0, 2};
constexpr name dacr{0, 3, 0, 0};

// These are the protection unit's registers, and some share an encoding with the MMU's:
// data_cacheable equals ttbr0 and bufferable equals dacr. A trace cannot tell such a pair apart;
// the core that is simulated decides which is meant.
constexpr name data_cacheable{0, 2, 0, 0};
constexpr name code_cacheable{0, 2, 0, 1};
constexpr name bufferable{0, 3, 0, 0};
constexpr name data_access{0, 5, 0, 0};
constexpr name code_access{0, 5, 0, 1};
constexpr name data_region_7{0, 6, 7, 0};
constexpr name code_region_7{0, 6, 7, 1};

// The c14 operations write dirty lines back before they drop them, unlike the invalidations below,
// which lose what has not been written.
constexpr name flush_by_address{0, 7, 14, 1};
constexpr name flush_by_index{0, 7, 14, 2};
constexpr name test_and_flush{0, 7, 14, 3};

// With opc1 = 4 these belong to HYP mode. vpidr, vmpidr and hsctlr differ from midr, mpidr and
// sctlr in that field alone, so a slip there addresses the wrong register.
constexpr name vpidr{4, 0, 0, 0};
constexpr name vmpidr{4, 0, 0, 5};
constexpr name hsctlr{4, 1, 0, 0};
constexpr name hcr{4, 1, 1, 0};
constexpr name hdcr{4, 1, 1, 1};
constexpr name hcptr{4, 1, 1, 2};
constexpr name hstr{4, 1, 1, 3};
constexpr name hvbar{4, 12, 0, 0};
constexpr name icc_hsre{4, 12, 9, 5};
constexpr name ich_hcr{4, 12, 11, 0};

// An MRC, an MCR with its value, or the ISB instruction.
struct event {
    enum { mrc, mcr, isb } instruction;
    name target;
    uint32_t value;

    bool operator==(const event&) const = default;
};

// Events are compared in all three fields, so a traced read must carry 0 as well, whatever the
// register returned.
constexpr event read(name target) {
    return {event::mrc, target, 0};
}

constexpr event write(name target, uint32_t value) {
    return {event::mcr, target, value};
}

// Not equal to `isb` below, which is the coprocessor write for the same barrier. That lets a test
// demand the instruction where the write may not be enabled yet.
constexpr event isb_instruction{event::isb, {}, 0};

// The value of these should be zero.
constexpr event invalidate_armv3_cache = write({0, 7, 0, 0}, 0);
constexpr event invalidate_icache = write({0, 7, 5, 0}, 0);
constexpr event isb = write({0, 7, 5, 4}, 0);
constexpr event invalidate_predictor = write({0, 7, 5, 6}, 0);
constexpr event invalidate_dcache = write({0, 7, 6, 0}, 0);
constexpr event invalidate_both_caches = write({0, 7, 7, 0}, 0);
constexpr event dsb = write({0, 7, 10, 4}, 0);
constexpr event flush_dcache = write({0, 7, 14, 0}, 0);
constexpr event flush_unified_cache = write({0, 7, 15, 0}, 0);
constexpr event invalidate_tlbs = write({0, 8, 7, 0}, 0);

// write(sctlr, 0x20) prints as "mcr 0 c1 c0 0 = 0x20". The stream is set back to decimal, or later
// register numbers would come out in hexadecimal.
inline std::ostream& operator<<(std::ostream& out, const event& shown) {
    if (shown.instruction == event::isb) return out << "isb";
    const auto [opc1, crn, crm, opc2] = shown.target;
    out << (shown.instruction == event::mrc ? "mrc " : "mcr ") << opc1 << " c" << crn << " c" << crm
        << ' ' << opc2;
    if (shown.instruction == event::mcr) out << " = 0x" << std::hex << shown.value << std::dec;
    return out;
}

} // namespace cp15
