/*
 * Tracks, word by word, which stores have yet to reach memory and which may not yet be fetched as
 * code. A cached store enters both sets, an uncached one only the second. Cleaning a line empties
 * it from the first set, and invalidating drops from the second just the words that are no longer
 * dirty, so the clean has to come first.
 */
#include "tests/boot/unicorn/write_back_cache.h"

namespace {

constexpr uint32_t word_of(uint32_t address) {
    return address & ~3U;
}

bool any_within(const std::set<uint32_t>& words, uint32_t start, uint32_t size) {
    const auto word = words.lower_bound(word_of(start));
    // The 64-bit sum keeps a range that ends at the top of the address space from wrapping to 0.
    return word != words.end() && *word < uint64_t{start} + size;
}

} // namespace

void write_back_cache::store(uint32_t address, bool cached) {
    if (cached) dirty_.insert(word_of(address));
    stale_as_code_.insert(word_of(address));
}

void write_back_cache::clean_line(uint32_t address, uint32_t line_size) {
    // Needs a power of two: with lines of 64 bytes, 0x1234 becomes 0x1200.
    const uint32_t line = address & -line_size;
    dirty_.erase(dirty_.lower_bound(line), dirty_.upper_bound(line + line_size - 1));
}

void write_back_cache::invalidate_instructions() {
    std::erase_if(stale_as_code_, [this](uint32_t word) { return !dirty_.contains(word); });
}

void write_back_cache::hold_back(uint32_t start, uint32_t size) {
    // Marked dirty but not stale as code, so can_run() depends on `cached` alone here.
    for (uint32_t word = word_of(start); word < start + size; word += 4) dirty_.insert(word);
}

bool write_back_cache::is_in_memory(uint32_t start, uint32_t size) const {
    return !any_within(dirty_, start, size);
}

bool write_back_cache::can_run(uint32_t start, uint32_t size, bool cached) const {
    return !any_within(stale_as_code_, start, size) && (cached || is_in_memory(start, size));
}
