// Finding, sizing and copying the TPM event log. Poison follows each log's last byte.
#include "uefi/tpm/event_log.h"

#include "tests/fake_firmware/event_logs.h"
#include "tests/fake_firmware/tpm.h"
#include "tests/uefi/checked_machine.h"

namespace {

using namespace fake;

const bytes header = spec_id_event({sha1, sha256});
// The digests stand in the opposite order to the header's, so their sizes have to be found by
// algorithm, not by position.
const bytes event = tcg_2_event({sha256, sha1}, 17);

bytes table_of(log_format format, const bytes& log, uint32_t final_events_bytes = 0) {
    // The log starts at byte 9, directly behind the format, yet the table is 12 bytes longer than
    // the log; the last 3 trail behind it.
    return join({le32(log.size()), le32(final_events_bytes), {uint8_t(format)}, log, bytes(3)});
}

bytes with_byte(bytes data, size_t offset, uint8_t value) {
    data.at(offset) = value;
    return data;
}

// For an event without data, whose last field is their size.
bytes claiming(bytes empty_event, uint32_t data_size) {
    set_word_at(empty_event, empty_event.size() - 4, data_size);
    return empty_event;
}

struct machine_with_tpm : checked_machine {
    explicit machine_with_tpm(const char* protocol = "tcg2") : tpm{protocol} {}

    void add_final_events(const char* name, uint64_t count, const bytes& events) {
        tables.add(name, pool.keep(final_events_table(count, events), 1));
    }

    // Without an installed table the run must also have let go of what it allocated, so each test
    // that expects nullopt checks for leaks as well.
    std::optional<bytes> collect() {
        uefi_collect_event_log();
        if (tables.find("event-log")) return table("event-log", acpi_reclaim);
        EXPECT_TRUE(holds_nothing());
        return std::nullopt;
    }

    fake::tpm tpm;
};

TEST(EventLog, TheTcg2FormatIsPreferredAndEachProtocolHasItsFinalEvents) {
    // The firmware gives the address of the last event, not the end of the log, so that event has
    // to be sized for the copy to include it. One final event against two shows which table was
    // summed.
    for (const auto& [protocol, final_events] : {std::pair{"tcg2", 1}, {"cc-measurement", 2}}) {
        machine_with_tpm machine{protocol};
        machine.tpm.offer_log(tcg_1_2, {}, tcg_1_2_event(1));
        machine.tpm.offer_log(tcg_2, join({header, event}), event);
        machine.add_final_events("tcg2-final-events", 1, event);
        machine.add_final_events("cc-final-events", 2, join({event, event}));
        EXPECT_EQ(machine.collect(),
                  table_of(tcg_2, join({header, event, event}), final_events * event.size()));
    }
}

TEST(EventLog, TheTcg12FormatIsTheFallbackAndHasNoFinalEvents) {
    for (const bool offers_null_log : {false, true}) {
        machine_with_tpm machine;
        if (offers_null_log) machine.tpm.logs[tcg_2] = {0, 0};
        machine.tpm.offer_log(tcg_1_2, header, tcg_1_2_event(20));
        machine.add_final_events("tcg2-final-events", 1, event);
        EXPECT_EQ(machine.collect(), table_of(tcg_1_2, join({header, tcg_1_2_event(20)})));
    }
}

TEST(EventLog, TheSearchEndsWithTheFirstProtocolFound) {
    machine_with_tpm machine{"cc-measurement"};
    machine.tpm.offer_log(tcg_1_2, {}, tcg_1_2_event(1));
    EXPECT_EQ(machine.collect(), std::nullopt);

    // A second protocol, without a log, now stands beside the first. It is found first and ends
    // the search, though the other has a valid log.
    tpm without_log{"tcg2"};
    machine.tpm.offer_log(tcg_2, header, event);
    EXPECT_EQ(machine.collect(), std::nullopt);
    EXPECT_EQ(machine.console.text, "");
}

TEST(EventLog, TheCopyEndsBeforeALastEventThatCannotBeSized) {
    // If sized is false, the copy stops where the last event begins. The header's fixed part is 4
    // + 4 + 20 + 4 = 32 bytes, so byte 27 ends its digest and byte 47 its 16-byte signature. In
    // the last row the header lists algorithm 4 twice, first with size 0, and that size is taken
    // for both digests.
    const struct {
        const char* story;
        bytes first, last;
        bool sized = false;
    } cases[] = {
        {"a header for another PCR", with_byte(header, 0, 1), event},
        {"a header of another type", with_byte(header, 4, 4), event},
        {"a header with a digest", with_byte(header, 27, 1), event},
        {"a longer signature", with_byte(header, 47, '0'), event},
        {"no algorithms", spec_id_event({}), tcg_2_event({}, 1)},
        {"a digest too few", header, tcg_2_event({sha1}, 1)},
        {"an unknown algorithm", header, tcg_2_event({sha1, {0x010b, 32}}, 1)},
        {"neither type nor data", header, tcg_2_event({sha1, sha256}, 0, 0)},
        {"no type", header, tcg_2_event({sha1, sha256}, 1, 0), true},
        {"no data", header, tcg_2_event({sha1, sha256}, 0), true},
        {"the first of two sizes", spec_id_event({{4, 0}, sha1}), tcg_2_event({{4, 0}, {4, 0}}, 1),
         true},
    };
    for (const auto& each : cases) {
        machine_with_tpm machine;
        machine.tpm.offer_log(tcg_2, each.first, each.last);
        EXPECT_EQ(machine.collect(),
                  table_of(tcg_2, each.sized ? join({each.first, each.last}) : each.first))
            << each.story;
    }
}

TEST(EventLog, WithoutALastEntryItIsEmpty) {
    for (const log_format format : {tcg_1_2, tcg_2}) {
        machine_with_tpm machine;
        machine.tpm.offer_log(format, header, {});
        // Even then a table is installed, with a log of 0 bytes; the header is not copied.
        machine.tpm.logs[format].last_entry = 0;
        EXPECT_EQ(machine.collect(), table_of(format, {}));
    }
}

TEST(EventLog, FinalEventsAreSummedUpToTheirCountOrTheFirstBadOne) {
    const bytes longer = tcg_2_event({sha1, sha256}, 100);
    const bytes events = join({event, longer, tcg_2_event({sha1}, 1), event});
    // The third event has one digest instead of two and ends the sum, so the good fourth is not
    // added. Of the count the low 32 bits matter, as a signed number: 0x80000000 is negative and
    // adds nothing, 0x1'00000001 is 1.
    for (const auto& [count, sum] : {std::pair<uint64_t, size_t>{0, 0},
                                     {1, event.size()},
                                     {4, event.size() + longer.size()},
                                     {0x7fffffff, event.size() + longer.size()},
                                     {0x80000000, 0},
                                     {0x1'00000001, event.size()}}) {
        machine_with_tpm machine;
        machine.tpm.offer_log(tcg_2, header, event);
        machine.add_final_events("tcg2-final-events", count, events);
        EXPECT_EQ(machine.collect(), table_of(tcg_2, join({header, event}), sum)) << count;
    }
}

TEST(EventLog, ALogOutOfReachIsNotTouched) {
    constexpr uint64_t high = uint64_t{1} << 32;
    machine_with_tpm machine;
    machine.tpm.offer_log(tcg_2, header, event);
    const auto [start, last] = machine.tpm.logs[tcg_2];
    // The log itself stays valid while its addresses are moved past 4 GiB, in whole or in part, or
    // its last entry is placed before its start.
    for (const tpm::log_addresses addresses : {tpm::log_addresses{high + start, high + last},
                                               {high + start, 0},
                                               {start, high + last},
                                               {start, start - 40}}) {
        machine.tpm.logs[tcg_2] = addresses;
        EXPECT_EQ(machine.collect(), std::nullopt);
    }
    EXPECT_EQ(machine.calls.count("AllocatePool"), 0);
}

TEST(EventLog, ASizeThatPasses4GibAllocatesNothing) {
    for (const log_format format : {tcg_1_2, tcg_2}) {
        const bytes last = format == tcg_2 ? tcg_2_event({sha1, sha256}, 0) : tcg_1_2_event(0);
        // The size without data. With 0 - known the log comes to 2^32 and wraps to 0; with 12
        // less, the 12 further bytes of the table do the same. 0xf0000000 fits in each sum of
        // sizes but not when added to the log's address.
        const uint32_t known = header.size() + last.size();

        // What passes is the event's size, the log's, the table's, and the log's end.
        for (const uint32_t data_size : {0xffffffff, 0 - known, 0 - known - 12, 0xf0000000}) {
            machine_with_tpm machine;
            machine.tpm.offer_log(format, header, claiming(last, data_size));
            EXPECT_EQ(machine.collect(), std::nullopt);
            EXPECT_EQ(machine.calls.count("AllocatePool"), 0) << hex(data_size);
        }
    }
}

TEST(EventLog, FinalEventsThatPass4GibAreNotFollowed) {
    machine_with_tpm machine;
    machine.tpm.offer_log(tcg_2, header, event);
    // Unlike a malformed final event, which just ends the sum, a size that overflows gives up the
    // log as a whole.
    machine.add_final_events("tcg2-final-events", 2,
                             claiming(tcg_2_event({sha1, sha256}, 0), 0xffffffff));
    EXPECT_EQ(machine.collect(), std::nullopt);
}

TEST(EventLog, OnlyALackOfMemoryIsReported) {
    machine_with_tpm machine;
    machine.tpm.offer_log(tcg_2, header, event);
    // Two failures leave one message: a lack of pool memory is reported, a table that cannot be
    // installed is not, though its buffer must be freed.
    for (const char* call : {"AllocatePool", "InstallTable"}) {
        machine.calls.fail(call);
        EXPECT_EQ(machine.collect(), std::nullopt);
    }
    EXPECT_EQ(machine.console.messages(),
              lines{"ERROR: Unable to allocate memory for event log\n"});
}

} // namespace
