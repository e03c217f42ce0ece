// An ARM core for the assembled loader. Unicorn runs the ordinary instructions; CP15 and HYP mode
// are played here, so a test can be any core and see each operation.
//
// What hardware might punish throws: an access that is unaligned or outside RAM, an exception, a
// CP15 barrier that HYP mode has not enabled, and a fetch of code that the caches may hold back.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "tests/boot/unicorn/cp15.h"
#include "tests/boot/unicorn/write_back_cache.h"
#include "tests/harness/files.h"
#include "tests/harness/hex.h"

struct uc_struct;

enum core_register { r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, sp, lr, pc };

constexpr uint32_t mode_mask = 0x1f;
constexpr uint32_t svc_mode = 0x13;
constexpr uint32_t hyp_mode = 0x1a;

struct memory_access {
    uint32_t address;
    bool is_store;
};

using cp15_trace = std::vector<cp15::event>;

class simulated_core {
public:
    // A Cortex-A15 in SVC mode with the caches off, no RAM, and a different value in each register.
    simulated_core();
    simulated_core(const simulated_core&) = delete;

    // Whole pages, which are not cleared.
    void add_ram(uint32_t start, uint32_t size);
    void load(uint32_t address, std::span<const uint8_t> contents);
    bytes memory(uint32_t address, uint32_t size) const;
    uint32_t word(uint32_t address) const;
    std::string text(uint32_t address) const;

    uint32_t get(core_register name) const;
    void set(core_register name, uint32_t value);
    uint32_t cpsr() const;
    void set_cpsr(uint32_t value);
    uint32_t spsr() const;

    // Runs at least one instruction, and stops in front of the first one that is `wanted`.
    void run_until(const std::function<bool(uint32_t address)>& wanted);
    void run_to(uint32_t address);

    // What an MRC reads and an MCR changes. Reading one that is not here throws.
    std::map<cp15::name, uint32_t> system_registers;

    // Sees each event once it has taken effect, to play a core that behaves otherwise.
    std::function<void(const cp15::event&)> after_event = [](const cp15::event&) {};

    cp15_trace trace; // Without the reads of identification registers, which have no effect.
    std::vector<memory_access> accesses;
    write_back_cache cache;

private:
    struct instruction;
    struct hooks;
    using player = void (simulated_core::*)(instruction);

    uint32_t engine_register(int id) const;
    void set_engine_register(int id, uint32_t value);
    bool caches_on() const;
    [[noreturn]] void fault(const std::string& what) const;

    void before_instruction(uint32_t address);
    void on_access(memory_access access, uint32_t size);
    player player_of(instruction next) const;
    void record(const cp15::event& event);

    void play_mrc(instruction);
    void play_mcr(instruction);
    void play_isb(instruction);
    void play_hvc(instruction);
    void play_mrs_in_hyp(instruction);
    void play_msr_spsr_in_hyp(instruction);
    void play_msr_elr_in_hyp(instruction);
    void play_eret_in_hyp(instruction);

    std::unique_ptr<uc_struct, void (*)(uc_struct*)> engine_;

    bool in_hyp_mode_ = false;
    uint32_t spsr_hyp_ = 0;
    uint32_t elr_hyp_ = 0;

    // The run in progress.
    struct run {
        std::function<bool(uint32_t)> wanted;
        uint32_t address = 0;
        uint32_t instructions = 0;
        bool arrived = false;
        player to_play = nullptr;
        std::exception_ptr failure = nullptr;
    } run_;
};
