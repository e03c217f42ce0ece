// Memory with no slack on either side, so that ASan sees one byte too far. Unlike a vector's, its
// address is never null.
#pragma once

#include <algorithm>
#include <memory>

#include "tests/harness/bytes.h"

class exact_buffer {
public:
    // Not zero, which a decoder that reads before it writes might get away with.
    explicit exact_buffer(size_t size) : memory_(new uint8_t[size]), size_(size) {
        std::fill_n(data(), size, 0xa5);
    }

    explicit exact_buffer(std::span<const uint8_t> contents) : exact_buffer(contents.size()) {
        std::ranges::copy(contents, data());
    }

    uint8_t* data() const { return memory_.get(); }
    uint32_t size() const { return size_; }
    bytes first(size_t count) const { return {data(), data() + count}; }

private:
    std::unique_ptr<uint8_t[]> memory_;
    uint32_t size_;
};
