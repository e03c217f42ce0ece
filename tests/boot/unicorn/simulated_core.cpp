/*
 * Runs ARM code in Unicorn and plays in C++ the instructions whose effects the tests need to see
 * or Unicorn lacks. A hook in front of each instruction decides whether to stop: for arrival, for
 * a failure, or for an instruction to play. run_until then rethrows the failure, or plays the
 * instruction and restarts the engine behind it. The hooks and run_until share run_, which is
 * reset at the start of a run. HYP mode exists only in in_hyp_mode_, spsr_hyp_ and elr_hyp_, so
 * mode changes must go through set_cpsr.
 */
#include "tests/boot/unicorn/simulated_core.h"

#include <unicorn/unicorn.h>
#include <utility>

namespace {

// Turns an endless loop into a failed test instead of a hang.
constexpr uint32_t instruction_limit = 3'000'000;

// Unicorn has no HYP mode. System mode stands in for it, since it banks lr in the same way.
constexpr uint32_t system_mode = 0x1f;

void check(uc_err error) {
    if (error != UC_ERR_OK) throw std::runtime_error{uc_strerror(error)};
}

uc_engine* open_engine() {
    uc_engine* engine = nullptr;
    check(uc_open(UC_ARCH_ARM, UC_MODE_ARM, &engine));
    return engine;
}

// The numbered registers are consecutive in Unicorn, but sp, lr and pc have identifiers of their
// own and need a case each.
int engine_id(core_register name) {
    switch (name) {
    case sp: return UC_ARM_REG_SP;
    case lr: return UC_ARM_REG_LR;
    case pc: return UC_ARM_REG_PC;
    default: return UC_ARM_REG_R0 + int{name};
    }
}

constexpr uint32_t in_mode(uint32_t psr, uint32_t mode) {
    return (psr & ~mode_mask) | mode;
}

} // namespace

struct simulated_core::instruction {
    uint32_t word;

    // The left shift drops what lies above `high`, the right shift what lies below `low`. bits(15,
    // 12) shifts left by 16, then right by 28. Both ends are inclusive.
    uint32_t bits(int high, int low) const { return word << (31 - high) >> (31 - high + low); }
    bool is(uint32_t pattern, uint32_t mask) const { return (word & mask) == pattern; }

    core_register rt() const { return core_register(bits(15, 12)); }
    core_register rm() const { return core_register(bits(3, 0)); }
    cp15::name cp15_name() const { return {bits(23, 21), bits(19, 16), bits(3, 0), bits(7, 5)}; }
};

// Unicorn is C, so an exception waits here until it has returned.
struct simulated_core::hooks {
    // Wraps each hook body. After a first failure later hooks do nothing, so the first exception
    // is the one that run_until rethrows. The stop is requested from inside the hook, before an
    // instruction that is to be played can execute in the engine.
    static void guarded(void* context, auto action) {
        auto& core = *static_cast<simulated_core*>(context);
        try {
            if (!core.run_.failure) action(core);
        } catch (...) {
            core.run_.failure = std::current_exception();
        }
        if (core.run_.failure || core.run_.arrived || core.run_.to_play)
            uc_emu_stop(core.engine_.get());
    }

    static void code(uc_engine*, uint64_t address, uint32_t, void* context) {
        guarded(context, [=](simulated_core& core) { core.before_instruction(address); });
    }

    static void data(uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t,
                     void* context) {
        const memory_access access{uint32_t(address), type == UC_MEM_WRITE};
        guarded(context, [=](simulated_core& core) { core.on_access(access, size); });
    }

    static void add(simulated_core& core, int type, auto* hook) {
        uc_hook handle = 0;
        check(uc_hook_add(core.engine_.get(), &handle, type, reinterpret_cast<void*>(hook), &core,
                          0, UINT32_MAX));
    }
};

simulated_core::simulated_core()
    : system_registers{{cp15::midr, 0x412fc0f1},     {cp15::ctr, 0x8444c004},
                       {cp15::mpidr, 0x80000102},    {cp15::id_pfr1, 0x00011011},
                       {cp15::id_mmfr0, 0x10201105}, {cp15::id_mmfr1, 0x20000000},
                       {cp15::sctlr, 0x00c50078},    {cp15::ttbcr, 0},
                       {cp15::hsctlr, 0x30c50858},   {cp15::hdcr, 6}},
      engine_{open_engine(), [](uc_engine* engine) { uc_close(engine); }} {
    hooks::add(*this, UC_HOOK_CODE, hooks::code);
    hooks::add(*this, UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE, hooks::data);
    // sp and lr are banked, so both modes need their own values. SVC comes last and is the mode
    // that a new core starts in. The values are odd (r1 gets 0xdead0011), so a word access through
    // a register that nobody set is unaligned and faults.
    for (const uint32_t mode : {hyp_mode, svc_mode}) {
        set_cpsr(mode);
        for (int name = r0; name <= lr; ++name) set(core_register(name), 0xdead0001 + 0x10 * name);
    }
}

void simulated_core::add_ram(uint32_t start, uint32_t size) {
    check(uc_mem_map(engine_.get(), start, size, UC_PROT_ALL));
    // The filler is not zero, so code that wrongly expects cleared memory does not pass by luck.
    load(start, bytes(size, 0xa5));
}

void simulated_core::load(uint32_t address, std::span<const uint8_t> contents) {
    check(uc_mem_write(engine_.get(), address, contents.data(), contents.size()));
}

bytes simulated_core::memory(uint32_t address, uint32_t size) const {
    bytes contents(size);
    check(uc_mem_read(engine_.get(), address, contents.data(), size));
    return contents;
}

uint32_t simulated_core::word(uint32_t address) const {
    uint32_t value = 0;
    check(uc_mem_read(engine_.get(), address, &value, sizeof(value)));
    return value;
}

// Reads byte by byte up to the terminating zero, which is left out. Text that runs off the end of
// RAM throws.
std::string simulated_core::text(uint32_t address) const {
    std::string result;
    while (const char next = memory(address++, 1)[0]) result += next;
    return result;
}

uint32_t simulated_core::engine_register(int id) const {
    uint32_t value = 0;
    check(uc_reg_read(engine_.get(), id, &value));
    return value;
}

void simulated_core::set_engine_register(int id, uint32_t value) {
    check(uc_reg_write(engine_.get(), id, &value));
}

uint32_t simulated_core::get(core_register name) const {
    return engine_register(engine_id(name));
}

void simulated_core::set(core_register name, uint32_t value) {
    set_engine_register(engine_id(name), value);
}

uint32_t simulated_core::cpsr() const {
    const uint32_t value = engine_register(UC_ARM_REG_CPSR);
    // The engine reports system mode here, so the mode bits are put back to HYP before a caller
    // sees them.
    return in_hyp_mode_ ? in_mode(value, hyp_mode) : value;
}

void simulated_core::set_cpsr(uint32_t value) {
    // The engine never gets the HYP mode number: 0x6000001a is written as 0x6000001f, and the flag
    // remembers the difference.
    in_hyp_mode_ = (value & mode_mask) == hyp_mode;
    set_engine_register(UC_ARM_REG_CPSR, in_hyp_mode_ ? in_mode(value, system_mode) : value);
}

uint32_t simulated_core::spsr() const {
    // System mode has no SPSR, so the one for HYP mode is kept in this class.
    return in_hyp_mode_ ? spsr_hyp_ : engine_register(UC_ARM_REG_SPSR);
}

// The data cache counts only together with the MMU: control bits 0x4 alone give false, 0x5 gives
// true. Which control register decides depends on the current mode.
bool simulated_core::caches_on() const {
    constexpr uint32_t mmu_and_data_cache = 0x5;
    const uint32_t control = system_registers.at(in_hyp_mode_ ? cp15::hsctlr : cp15::sctlr);
    return (control & mmu_and_data_cache) == mmu_and_data_cache;
}

void simulated_core::fault(const std::string& what) const {
    throw std::runtime_error{"at " + hex(run_.address) + ": " + what};
}

// Each turn of the loop runs the engine until a hook stops it. Arrival leaves pc on the wanted
// instruction, not yet executed.
void simulated_core::run_until(const std::function<bool(uint32_t)>& wanted) {
    run_ = {.wanted = wanted};
    while (!run_.arrived) {
        // ARM instructions lie on multiples of four, so an odd end address does not stop the
        // engine.
        constexpr uint64_t never_reached = 1;
        const uc_err error = uc_emu_start(engine_.get(), get(pc), never_reached, 0, 0);
        // Comes before the engine's own error, so that an exception from a hook keeps its message.
        if (run_.failure) std::rethrow_exception(run_.failure);
        if (error != UC_ERR_OK) fault(uc_strerror(error));

        // pc moves on before the instruction is played, because HVC saves it as the return address
        // and HVC and ERET then replace it. The exchange empties to_play, so an instruction is
        // played once.
        if (const player play = std::exchange(run_.to_play, nullptr)) {
            set(pc, run_.address + 4);
            (this->*play)({word(run_.address)});
        }
    }
}

void simulated_core::run_to(uint32_t address) {
    run_until([=](uint32_t next) { return next == address; });
}

void simulated_core::before_instruction(uint32_t address) {
    run_.address = address;
    // The first instruction cannot count as an arrival. This lets a run start at the very address
    // it waits for, as when a test calls run_to twice for a loop.
    run_.arrived = run_.instructions++ > 0 && run_.wanted(address);
    if (run_.arrived) return;

    if (run_.instructions > instruction_limit) fault("the code runs on and on");
    if (!cache.can_run(address, 4, caches_on())) fault("the caches may hold this code back");
    run_.to_play = player_of({word(address)});
}

void simulated_core::on_access(memory_access access, uint32_t size) {
    // Alignment is judged by the size of the access: a word at 0x1002 faults, a halfword there
    // does not.
    if (access.address % size != 0) fault("unaligned access to " + hex(access.address));
    if (access.is_store) cache.store(access.address, caches_on());
    accesses.push_back(access);
}

simulated_core::player simulated_core::player_of(instruction next) const {
    // Matches a register transfer with coprocessor 15 in either direction. The condition field is
    // outside the mask, so that a conditional one is caught below instead of slipping through to
    // Unicorn.
    const bool is_cp15 = next.is(0x0e000f10, 0x0f000f10);
    if (is_cp15 && next.bits(31, 28) != 0xe) fault("a conditional MRC or MCR is not played");
    if (is_cp15) return next.bits(20, 20) ? &simulated_core::play_mrc : &simulated_core::play_mcr;
    if (next.word == 0xf57ff06f) return &simulated_core::play_isb;
    if (next.word == 0xe1400070) return &simulated_core::play_hvc;

    // Outside HYP mode the engine handles the status registers itself. In HYP mode it would act on
    // system mode, so the instructions below must be played.
    if (!in_hyp_mode_) return nullptr;
    // Bit 22, which selects SPSR over CPSR, and the destination register are left out of the mask.
    if (next.is(0xe10f0000, 0xffbf0fff)) return &simulated_core::play_mrs_in_hyp;
    if (next.is(0xe16ff000, 0xfffffff0)) return &simulated_core::play_msr_spsr_in_hyp;
    if (next.is(0xe12ef300, 0xfffffff0)) return &simulated_core::play_msr_elr_in_hyp;
    if (next.word == 0xe160006e) return &simulated_core::play_eret_in_hyp;
    return nullptr;
}

// The callers change registers and cache first, so after_event sees the new state and may
// overwrite it.
void simulated_core::record(const cp15::event& event) {
    trace.push_back(event);
    after_event(event);
}

void simulated_core::play_mrc(instruction mrc) {
    const cp15::name name = mrc.cp15_name();
    if (name.opc1 == 4 && !in_hyp_mode_) fault("a HYP register is read outside HYP mode");
    if (!system_registers.contains(name)) fault("this core has no such register");

    constexpr uint32_t flags = 0xf0000000;
    const uint32_t value = system_registers[name];
    // An MRC into pc sets the four condition flags and leaves pc alone: a value of 0x40000000 sets
    // Z and clears N, C and V.
    if (mrc.rt() == pc)
        set_cpsr((cpsr() & ~flags) | (value & flags));
    else
        set(mrc.rt(), value);
    // The identification registers have CRn 0 and are not recorded.
    if (name.crn != 0) record(cp15::read(name));
}

void simulated_core::play_mcr(instruction mcr) {
    const cp15::event event = cp15::write(mcr.cp15_name(), get(mcr.rt()));
    if (event.target.opc1 == 4 && !in_hyp_mode_) fault("a HYP register is set outside HYP mode");

    constexpr uint32_t cp15_barriers_enabled = 1 << 5;
    // The HSCTLR that a new core starts with, 0x30c50858, has bit 5 clear, so these barriers fault
    // in HYP mode until the code sets it.
    if ((event == cp15::dsb || event == cp15::isb) && in_hyp_mode_ &&
        !(system_registers[cp15::hsctlr] & cp15_barriers_enabled))
        fault("HSCTLR makes this barrier undefined");

    system_registers[event.target] = event.value;
    // CTR bits 16 to 19 give the line size as a power of two in words. The default 0x8444c004 has
    // 4 there, so a line is 4 << 4 = 64 bytes.
    if (event.target == cp15::flush_by_address)
        cache.clean_line(event.value, 4 << (system_registers[cp15::ctr] >> 16 & 0xf));
    if (event == cp15::invalidate_icache) cache.invalidate_instructions();
    record(event);
}

void simulated_core::play_isb(instruction) {
    record(cp15::isb_instruction);
}

// The old state has to be saved before the mode changes. pc already points behind the HVC, which
// makes it the return address. The vector also depends on the old mode: 0x14 when coming from
// another mode, 0x08 from HYP mode itself.
void simulated_core::play_hvc(instruction) {
    if (!system_registers.contains(cp15::hvbar)) fault("HVC without vectors");
    const uint32_t vectors = system_registers[cp15::hvbar] & ~31U;

    constexpr uint32_t all_masks = 0x1c0;
    spsr_hyp_ = cpsr();
    elr_hyp_ = get(pc);
    set(pc, vectors + (in_hyp_mode_ ? 0x08 : 0x14));
    set_cpsr(in_mode(cpsr() | all_masks, hyp_mode));
}

void simulated_core::play_mrs_in_hyp(instruction mrs) {
    set(mrs.rt(), mrs.bits(22, 22) ? spsr() : cpsr());
}

void simulated_core::play_msr_spsr_in_hyp(instruction msr) {
    spsr_hyp_ = get(msr.rm());
}

void simulated_core::play_msr_elr_in_hyp(instruction msr) {
    elr_hyp_ = get(msr.rm());
}

void simulated_core::play_eret_in_hyp(instruction) {
    // spsr_hyp_ and elr_hyp_ are members, not banked registers, so the return address is still at
    // hand after the mode has changed.
    set_cpsr(spsr_hyp_);
    set(pc, elr_hyp_);
}
