// Text on the heap with nothing behind its NUL, so that ASan sees one byte too far.
#pragma once

#include <algorithm>
#include <memory>
#include <string_view>

inline std::unique_ptr<char[]> exact_text(std::string_view text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::ranges::copy(text, copy.get());
    return copy;
}
