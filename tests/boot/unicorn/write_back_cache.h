// The least forgiving caches that the architecture allows: what is stored stays in the data cache
// until its line is cleaned, and is not fetched as code until the instruction cache has been
// invalidated after that. Of the ways to clean, it knows ARMv7's by address only.
#pragma once

#include <cstdint>
#include <set>

class write_back_cache {
public:
    void store(uint32_t address, bool cached);
    void clean_line(uint32_t address, uint32_t line_size);
    void invalidate_instructions();

    // Leaves a range as a firmware may: fit to run, but only for as long as the caches stay on.
    void hold_back(uint32_t start, uint32_t size);

    bool is_in_memory(uint32_t start, uint32_t size) const;
    bool can_run(uint32_t start, uint32_t size, bool cached) const;

private:
    // Addresses of words.
    std::set<uint32_t> dirty_;
    std::set<uint32_t> stale_as_code_;
};
