// For tests that call the loader's assembly routines one at a time.
#pragma once

#include <gtest/gtest.h>

#include "tests/boot/unicorn/simulated_core.h"

// A main ID for each family of cache routines.
namespace main_id {
constexpr uint32_t arm740t = 0x41807400;   // armv3_mpu, and armv3 to sync
constexpr uint32_t arm940t = 0x41029400;   // armv4_mpu
constexpr uint32_t arm920t = 0x41129200;   // armv4
constexpr uint32_t arm926 = 0x41069265;    // armv4, and armv5tej to sync
constexpr uint32_t fa526 = 0x66015261;     // fa526, and armv4 to disable
constexpr uint32_t arm1136 = 0x4107b362;   // armv6, and armv4 to disable
constexpr uint32_t cortex_a5 = 0x410fc051; // armv7
} // namespace main_id

class routine_fixture : public testing::Test {
protected:
    routine_fixture() { place_image(0x80400000); }

    // Puts an image without a payload at `address`, in new RAM.
    void place_image(uint32_t address);
    uint32_t address_of(std::string_view symbol) const;
    uint32_t return_address() const { return image_address_; }

    // Calls a routine, which must change none of `preserved`, and returns what it asked of CP15.
    cp15_trace call(std::string_view routine, std::initializer_list<core_register> preserved);

    // The three cache operations, each held to its register contract. Only enable_caches may store,
    // and only to the 16 KiB at `page_table`.
    cp15_trace enable_caches(uint32_t kernel_address, uint32_t page_table);
    cp15_trace disable_caches();
    cp15_trace sync_caches(uint32_t start, uint32_t end, bool deferred = false);

    size_t stores() const;

    simulated_core core;

private:
    uint32_t image_address_ = 0;
};
