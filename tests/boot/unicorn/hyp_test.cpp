// The HYP stub: the state it sets up, its vectors and its answers.
#include <algorithm>

#include "tests/boot/unicorn/routine_fixture.h"

namespace {

using namespace cp15;

class Hyp : public routine_fixture {
protected:
    cp15_trace prepare(uint32_t mode = hyp_mode) {
        core.set_cpsr(mode);
        return call("boot_hyp_prepare", {r0, r1, r2, r3, r5, r6, r8, r9, r10, r11, r12, sp, lr});
    }

    // What follows the set-up that every core gets.
    cp15_trace prepare_gic() {
        // Bits 28 to 31 of ID_PFR1 tell of the GIC's system registers, and without them the stub
        // is not expected to touch any. ICC_HSRE starts as 6, so the 0xf written later shows that
        // bits 0 and 3 are added.
        core.system_registers[id_pfr1] |= 1 << 28;
        core.system_registers[icc_hsre] = 0x6;
        const cp15_trace trace = prepare();
        // If ICC_HSRE is never read, find returns the end and the result is empty, which the tests
        // then report as a mismatch.
        return {std::ranges::find(trace, read(icc_hsre)), trace.end()};
    }

    // The stub is reached by an HVC from a less privileged mode, so the core has to leave HYP mode
    // after the vectors are installed.
    void install_stub_and_leave() {
        prepare();
        core.set_cpsr(svc_mode);
    }
};

TEST_F(Hyp, PrepareDoesNothingInAnotherMode) {
    // HYP mode is 0x1a. 0x12 and 0x1b each differ from it in one bit, so a check that leaves out
    // either bit would show.
    for (const uint32_t mode : {0x13, 0x12, 0x1b}) EXPECT_EQ(prepare(mode), cp15_trace{});
}

TEST_F(Hyp, PrepareInstallsTheStubAndTrapsNothing) {
    // HDCR keeps its lowest five bits, so all ones become 0x1f. SCTLR gains bit 5 and loses bits
    // 7, 8, 19 and 20: 0 becomes 0x20, and 0xffffffff becomes 0xffe7fe7f. VPIDR and VMPIDR receive
    // the real IDs, because those are what the modes below HYP read as their own.
    for (const uint32_t before : {0U, 0xffffffffU}) {
        core.system_registers[hdcr] = core.system_registers[sctlr] = before;
        EXPECT_EQ(prepare(), (cp15_trace{write(hvbar, address_of("boot_hyp_stub_vectors")),
                                         write(hcr, 0), write(hcptr, 0), write(hstr, 0),
                                         write(hsctlr, 0), read(hdcr), write(hdcr, before & 0x1f),
                                         read(sctlr), write(sctlr, (before | 0x20) & ~0x180180),
                                         write(vpidr, core.system_registers[midr]),
                                         write(vmpidr, core.system_registers[mpidr])}));
    }
}

TEST_F(Hyp, PrepareOpensTheSystemRegistersOfAGicv3) {
    EXPECT_EQ(prepare_gic(), (cp15_trace{read(icc_hsre), write(icc_hsre, 0xf), isb_instruction,
                                         read(icc_hsre), write(ich_hcr, 0)}));
}

TEST_F(Hyp, PrepareLeavesAGicv3AloneWhoseSystemRegistersStayOff) {
    // Bit 0 is cleared again after each event, as if the enable did not stick. The stub finds out
    // by reading the register back, and must then leave ICH_HCR alone, whose access is undefined
    // without that bit.
    core.after_event = [this](const event&) { core.system_registers[icc_hsre] &= ~1U; };
    EXPECT_EQ(prepare_gic(),
              (cp15_trace{read(icc_hsre), write(icc_hsre, 0xf), isb_instruction, read(icc_hsre)}));
}

TEST_F(Hyp, EachSlotLeadsToItsHandlerOrStops) {
    const uint32_t stub = address_of("boot_hyp_stub_vectors");
    const uint32_t exit = address_of("boot_hyp_exit_vectors");
    // In HYP vectors, offset 0x14 takes an HVC from another mode and 0x08 one issued in HYP mode
    // itself.
    const std::map<uint32_t, uint32_t> handlers = {
        {stub + 0x14, address_of("boot_hyp_trap_handler")},
        {exit + 0x08, address_of("boot_jump_to_kernel_from_hyp")},
        {exit + 0x14, address_of("boot_jump_to_kernel")},
    };
    for (const uint32_t vectors : {stub, exit}) {
        for (uint32_t slot = vectors; slot < vectors + 32; slot += 4) {
            core.set(pc, slot);
            // The condition holds at once, so one instruction runs. A slot with a handler has then
            // branched to it, and any other has branched to itself.
            core.run_until([](uint32_t) { return true; });
            EXPECT_EQ(core.get(pc), handlers.contains(slot) ? handlers.at(slot) : slot);
        }
    }
}

TEST_F(Hyp, TheStubMovesItsVectorsOnRequest) {
    install_stub_and_leave();
    // The address is a multiple of 32, as a vector base must be. The stub answers with 0 in r0 and
    // returns to the caller's mode.
    core.set(r0, 0x12345660);
    EXPECT_EQ(call("boot_hyp_call_set_vbar", {r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, sp}),
              cp15_trace{write(hvbar, 0x12345660)});
    EXPECT_EQ(core.get(r0), 0U);
    EXPECT_EQ(core.cpsr() & mode_mask, svc_mode);
}

TEST_F(Hyp, TheStubJumpsInHypModeOnRequest) {
    install_stub_and_leave();
    core.set(r0, return_address());
    core.set(pc, address_of("boot_hyp_call_jump"));
    // With lr at 0, the return address can be reached through the jump to r0 but not by an
    // ordinary return.
    core.set(lr, 0);
    core.run_to(return_address());
    EXPECT_EQ(core.cpsr() & mode_mask, hyp_mode);
}

TEST_F(Hyp, TheStubRefusesAnyOtherRequest) {
    install_stub_and_leave();
    const uint32_t caller = 0x1000;
    core.add_ram(caller, 0x1000);
    core.load(caller, bytes{0x70, 0x00, 0x40, 0xe1}); // hvc #0
    for (const uint32_t operation : {2U, 0xffffffffU}) {
        // These calls run without the helper, so what the installation of the stub left in the
        // trace has to be removed first.
        core.trace.clear();
        core.set(r0, operation);
        core.set(pc, caller);
        core.run_to(caller + 4);
        EXPECT_EQ(core.get(r0), 0x0badca11U);
        EXPECT_EQ(core.cpsr() & mode_mask, svc_mode);
        EXPECT_EQ(core.trace, cp15_trace{});
    }
}

} // namespace
