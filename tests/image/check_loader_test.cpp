// scripts/lib/check-loader, which keeps out of the image what would not run at any address.
#include <gmock/gmock.h>

#include "tests/harness/process.h"

namespace {

using testing::HasSubstr;

// Assembles short pieces of ARM code and runs scripts/lib/check-loader on the object file, whose
// relocations still name their symbols. The source reaches the assembler through standard input. A
// piece that does not assemble throws in output_of, so it cannot pass for a refusal by the script.
process_result check(const std::string& assembly) {
    const scratch_folder folder;
    output_of({"arm-none-eabi-as", "-march=armv6t2", "-o", folder / "loader.o"},
              to_bytes(".syntax unified\n" + assembly + "\n"));
    return run({project_path("scripts/lib/check-loader"), folder / "loader.o"});
}

TEST(CheckLoader, AcceptsRelativeAddressesAndThePlacesMeantForAbsoluteOnes) {
    // The branch and the difference are relative to their own place. Absolute words are accepted
    // in .boot_got and .header, and the GOT_PREL reference for __stack_chk_guard.
    const process_result result = check(R"(
        bl      target
        .word   target - .
        .word   __stack_chk_guard(GOT_PREL)
        .section .boot_got
        .word   target
        .section .header
        .word   target)");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
}

TEST(CheckLoader, RefusesAnAbsoluteAddressAndNamesIt) {
    // .header_like shows that a section's name must match in full, and the last case that GOT_PREL
    // is not accepted for just any symbol.
    for (const char* assembly : {"ldr r0, =target", "movw r0, #:lower16:target",
                                 ".data; .word target", ".section .rodata; .word target",
                                 ".section .header_like; .word target", ".word target(GOT_PREL)"}) {
        const process_result result = check(assembly);
        EXPECT_NE(result.status, 0) << assembly;
        EXPECT_THAT(result.errors, HasSubstr("refers to target")) << assembly;
    }
}

TEST(CheckLoader, RefusesThumbCode) {
    // Plain ARM code comes first, so a single Thumb instruction after it must be enough.
    const process_result result = check("nop; .thumb; nop");
    EXPECT_NE(result.status, 0);
    EXPECT_THAT(result.errors, HasSubstr("Thumb"));
}

} // namespace
