/*
 * Formats a number in lowercase hexadecimal without padding: 255 becomes 0xff.
 */
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

inline std::string hex(uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}
