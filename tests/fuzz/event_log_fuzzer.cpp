// The sizing of the TPM event log, held against a reader that checks every bound.
//
// The stub has to trust that the firmware's log can be read as far as it says. So an input is
// dropped if that reader runs off its end, and for all others poison follows the last byte.
//
// The input is the format (one byte), the offset of the last entry (two bytes, 0xffff for none),
// the size of the final-events table (two bytes, 0 for none), that table, and the log.
#include <algorithm>

#include "support/bytes.h"
#include "tests/fuzz/require_clean.h"
#include "uefi/tpm/event_log.h"

namespace {

constexpr uint64_t four_gib = uint64_t{1} << 32;
constexpr uint16_t no_last_entry = 0xffff;

struct out_of_bounds {};

struct region {
    bytes data;
    phys_addr address;

    bytes slice(uint64_t offset, uint64_t size) const {
        if (offset + size > data.size()) throw out_of_bounds{};
        return bytes_of(data.data() + offset, size);
    }

    uint16_t u16(uint64_t offset) const { return load_le16(slice(offset, 2).data()); }
    uint32_t u32(uint64_t offset) const { return load_le32(slice(offset, 4).data()); }
};

// The number of algorithms, or 0 if the log does not begin with a Spec ID event.
uint32_t algorithms_of(const region& log) {
    const uint32_t count = log.u32(56);
    const bool valid = log.u32(0) == 0 && log.u32(4) == 3 && log.slice(8, 20) == bytes(20) &&
                       log.slice(32, 16) == bytes_of("Spec ID Event03", 16);
    return valid ? count : 0;
}

uint64_t event_size(const region& log, const region& events, uint64_t start) {
    const uint32_t algorithms = algorithms_of(log);
    if (events.u32(start + 8) != algorithms || algorithms == 0) return 0;

    uint64_t next = start + 12;
    for (uint32_t digest = 0; digest < algorithms; ++digest) {
        const uint16_t id = events.u16(next);
        uint32_t row = 0;
        while (row < algorithms && log.u16(60 + 4 * row) != id) ++row;
        if (row == algorithms) return 0;
        next += 2 + log.u16(62 + 4 * row);
    }
    const uint32_t data_size = events.u32(next);
    return events.u32(start + 4) == 0 && data_size == 0 ? 0 : next + 4 + data_size - start;
}

uint64_t final_events_size(const region& log, const region& table) {
    if (table.data.empty()) return 0;
    const auto count = static_cast<int32_t>(load_le32(table.slice(8, 8).data()));
    uint64_t total = 0;
    for (int32_t i = 0; i < count && table.address + 16 + total < four_gib; ++i) {
        const uint64_t size = event_size(log, table, 16 + total);
        if (size == 0) break;
        total += size;
    }
    return total;
}

// Empty if no table is to be installed.
bytes expected_table(uint8_t format, const region& log, uint16_t last, const region& final_events) {
    uint64_t size = 0;
    if (last != no_last_entry)
        size =
            last + (format == 2 ? event_size(log, log, last) : uint64_t{32} + log.u32(last + 28));
    const uint64_t final_size = final_events_size(log, final_events);
    if (log.address + size > four_gib || final_size >= four_gib) return {};
    return join({le32(size), le32(final_size), {format}, log.slice(0, size), bytes(3)});
}

region place(fake::machine& machine, const bytes& data) {
    return {data, address_of(machine.pool.keep(data, 1))};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) try {
    const region whole{bytes_of(input, size), 0};
    const uint16_t last = whole.u16(1);
    const uint16_t table_size = whole.u16(3);
    const uint8_t format = input[0] % 2 ? 1 : 2;

    fake::machine machine;
    const region final_events = place(machine, whole.slice(5, table_size));
    const region log = place(machine, whole.slice(5 + table_size, size - 5 - table_size));
    const bytes expected = expected_table(format, log, last, final_events);

    uefi_copy_event_log_table(
        efi_event_log_format{format}, log.address, last == no_last_entry ? 0 : log.address + last,
        table_size == 0 ? nullptr : to_pointer<efi_final_events_table>(final_events.address));

    const void* const table = machine.tables.find("event-log");
    require((table ? machine.pool.contents_of(table) : bytes{}) == expected, "the copy is exact");
    require(machine.console.text.empty(), "no absurd allocation is tried");
    require_clean(machine);
    return 0;
} catch (const out_of_bounds&) {
    return 0;
}
