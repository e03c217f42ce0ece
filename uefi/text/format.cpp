#include "uefi/text/format.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "support/address.h"
#include "uefi/text/char_class.h"
#include "uefi/text/digits.h"
#include "uefi/text/unicode.h"

namespace {

// Counts every byte, and stores those that fit.
class output {
public:
    output(char* buffer, uint32_t size) : buffer_(buffer), size_(size) {}

    void put(char byte) {
        if (count_ < size_) buffer_[count_] = byte;
        ++count_;
    }

    void put(const char* text, uint32_t length) {
        for (uint32_t i = 0; i < length; ++i) put(text[i]);
    }

    void fill(char byte, uint32_t length) {
        for (; length > 0 && count_ < size_; --length) put(byte);
        count_ += length;
    }

    void put_utf8(char32_t character) {
        const uint32_t length = utf8_length(character);
        if (length == 1) return put(static_cast<char>(character));

        // Without room for the whole character and the NUL, the text ends before it.
        if (count_ + length >= size_) {
            put('\0');
            count_ += length - 1;
            return;
        }
        const uint32_t leading_ones = 0xff00 >> length;
        put(static_cast<char>(leading_ones | character >> 6 * (length - 1)));
        for (uint32_t rest = length - 1; rest-- > 0;)
            put(static_cast<char>(0x80 | (character >> 6 * rest & 0x3f)));
    }

    int finish() {
        if (size_ > 0) buffer_[std::min(count_, size_ - 1)] = '\0';
        return static_cast<int>(count_);
    }

private:
    char* buffer_;
    uint32_t size_;
    uint32_t count_ = 0;
};

enum class length_modifier { none, hh, h, l, ll };

struct conversion {
    bool left_justify = false;
    bool zero_fill = false;
    bool plus_sign = false;
    bool blank_sign = false;
    bool alternate = false;
    uint32_t width = 0;
    std::optional<uint32_t> precision;
    length_modifier length = length_modifier::none;
    char type = '\0';

    uint32_t slack(uint32_t used) const { return width > used ? width - used : 0; }
    uint32_t text_limit() const { return precision.value_or(INT32_MAX); }

    void pad_before(output& out, uint32_t used) const {
        if (!left_justify) out.fill(' ', slack(used));
    }

    void pad_after(output& out, uint32_t used) const {
        if (left_justify) out.fill(' ', slack(used));
    }
};

bool take(const char*& format, char wanted) {
    if (*format != wanted) return false;
    ++format;
    return true;
}

// A width or a precision: digits, or '*' for the next argument.
int uefi_fmt_read_int(const char*& format, va_list& arguments) {
    if (take(format, '*')) return va_arg(arguments, int);
    uint32_t value = 0;
    while (is_digit(*format)) value = value * 10 + (*format++ - '0');
    return static_cast<int>(value);
}

void read_flags(const char*& format, conversion& spec) {
    for (;; ++format) {
        switch (*format) {
        case '-': spec.left_justify = true; break;
        case '0': spec.zero_fill = true; break;
        case '+': spec.plus_sign = true; break;
        case ' ': spec.blank_sign = true; break;
        case '#': spec.alternate = true; break;
        default: return;
        }
    }
}

// Reads what follows a '%'.
conversion read_conversion(const char*& format, va_list& arguments) {
    conversion spec;
    read_flags(format, spec);

    const int width = uefi_fmt_read_int(format, arguments);
    spec.width = width < 0 ? 0U - width : width;
    if (width < 0) spec.left_justify = true;

    if (take(format, '.')) {
        const int precision = uefi_fmt_read_int(format, arguments);
        if (precision >= 0) spec.precision = precision;
    }
    if (spec.left_justify || spec.precision) spec.zero_fill = false;

    if (take(format, 'h'))
        spec.length = take(format, 'h') ? length_modifier::hh : length_modifier::h;
    else if (take(format, 'l'))
        spec.length = take(format, 'l') ? length_modifier::ll : length_modifier::l;

    spec.type = *format++;
    return spec;
}

void put_bytes(output& out, const conversion& spec, const char* text, uint32_t length) {
    spec.pad_before(out, length);
    out.put(text, length);
    spec.pad_after(out, length);
}

// The UTF-8 length of the whole characters that fit in `limit`. The text need not be terminated if
// the limit ends it: no unit is read that could not count.
uint32_t measure_utf16(const char16_t* text, uint32_t limit) {
    uint32_t length = 0;
    while (length < limit && *text != u'\0') {
        const uint32_t most = is_high_surrogate(*text) ? 4 : utf8_length(*text);
        if (most > limit - length) break;
        length += utf8_length(take_utf16(text));
    }
    return length;
}

void put_utf16(output& out, const conversion& spec, const char16_t* text, uint32_t limit) {
    const uint32_t length = measure_utf16(text, limit);
    spec.pad_before(out, length);
    for (uint32_t done = 0; done < length;) {
        const char32_t character = take_utf16(text);
        out.put_utf8(character);
        done += utf8_length(character);
    }
    spec.pad_after(out, length);
}

void put_character(output& out, const conversion& spec, int character) {
    const char byte = static_cast<char>(character);
    const char16_t units[] = {static_cast<char16_t>(character), u'\0'};
    if (spec.length == length_modifier::l)
        put_utf16(out, spec, units, INT32_MAX);
    else
        put_bytes(out, spec, &byte, 1);
}

void put_string(output& out, const conversion& spec, const void* string) {
    const uint32_t limit = spec.text_limit();
    const auto* text = static_cast<const char*>(string);
    if (!string)
        put_bytes(out, spec, "(null)", limit >= 6 ? 6 : 0);
    else if (spec.length == length_modifier::l)
        put_utf16(out, spec, static_cast<const char16_t*>(string), limit);
    else
        put_bytes(out, spec, text, strnlen(text, limit));
}

// A sign or "0x", zeros, and the digits.
void put_number(output& out, const conversion& spec, const char* prefix, uint64_t magnitude) {
    const bool octal = spec.type == 'o';
    const bool hexadecimal = to_lower(spec.type) == 'x' || spec.type == 'p';

    char scratch[uefi_max_digits];
    char* const end = scratch + uefi_max_digits;
    const char* first = octal || hexadecimal
                            ? uefi_fmt_power_of_two(end, magnitude, octal ? 3 : 4, spec.type != 'X')
                            : uefi_fmt_decimal(end, magnitude);
    const uint32_t digits = end - first;

    uint32_t places = std::max(digits, spec.precision.value_or(spec.type == 'p' ? 8 : 1));
    if (spec.alternate && octal && places == digits) ++places;
    if (spec.alternate && hexadecimal && places > 0) prefix = spec.type == 'X' ? "0X" : "0x";

    const uint32_t prefix_length = strlen(prefix);
    if (spec.zero_fill) places += spec.slack(prefix_length + places);

    spec.pad_before(out, prefix_length + places);
    out.put(prefix, prefix_length);
    out.fill('0', places - digits);
    out.put(first, digits);
    spec.pad_after(out, prefix_length + places);
}

uint64_t take_unsigned(length_modifier length, va_list& arguments) {
    if (length == length_modifier::ll) return va_arg(arguments, uint64_t);
    const uint32_t value = va_arg(arguments, uint32_t);
    if (length == length_modifier::hh) return static_cast<uint8_t>(value);
    if (length == length_modifier::h) return static_cast<uint16_t>(value);
    return value;
}

int64_t take_signed(length_modifier length, va_list& arguments) {
    const uint64_t value = take_unsigned(length, arguments);
    switch (length) {
    case length_modifier::hh: return static_cast<int8_t>(value);
    case length_modifier::h: return static_cast<int16_t>(value);
    case length_modifier::ll: return static_cast<int64_t>(value);
    default: return static_cast<int32_t>(value);
    }
}

void put_signed(output& out, const conversion& spec, int64_t value) {
    if (value < 0)
        put_number(out, spec, "-", 0 - static_cast<uint64_t>(value));
    else
        put_number(out, spec, spec.plus_sign ? "+" : spec.blank_sign ? " " : "", value);
}

bool convert(output& out, const conversion& spec, va_list& arguments) {
    switch (spec.type) {
    case 'c': put_character(out, spec, va_arg(arguments, int)); return true;
    case 's': put_string(out, spec, va_arg(arguments, const void*)); return true;
    case 'p': put_number(out, spec, "", address_of(va_arg(arguments, const void*))); return true;
    case 'd':
    case 'i': put_signed(out, spec, take_signed(spec.length, arguments)); return true;
    case 'u':
    case 'o':
    case 'x':
    case 'X': put_number(out, spec, "", take_unsigned(spec.length, arguments)); return true;
    default: return false;
    }
}

} // namespace

int uefi_vsnprintf(char* buffer, uint32_t size, const char* format, va_list arguments) {
    output out{buffer, size};
    va_list rest; // A va_list parameter cannot portably be passed on by reference.
    va_copy(rest, arguments);

    while (*format != '\0') {
        if (!take(format, '%') || *format == '%')
            out.put(*format++);
        else if (!convert(out, read_conversion(format, rest), rest))
            break;
    }

    va_end(rest);
    return out.finish();
}

int uefi_snprintf(char* buffer, uint32_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = uefi_vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}
