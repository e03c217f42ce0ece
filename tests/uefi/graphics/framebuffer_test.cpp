// Choosing a graphics device, and the record that describes its framebuffer to the kernel.
#include "uefi/graphics/framebuffer.h"

#include "tests/fake_firmware/graphics.h"
#include "tests/uefi/checked_machine.h"
#include "uefi/options/video.h"

namespace {

using fake::graphics_device;

// Holds the values that differ between cases. record_of lays them out as bytes, and the tests
// compare those with what set_up reads back from the "display" table. The members are as wide as
// their places in the record, so a mode too large for 16 bits has to be expected in its cut form.
// The defaults of base_high and caps are those for a base below 4 GiB.
struct description {
    uint16_t width, height, depth, stride;
    uint32_t size;
    bytes fields; // The size and position of red, green, blue and the rest.
    uint32_t base_high = 0;
    uint32_t caps = 1;
};

// Each element shifts the ones after it, so fields must be exactly 8 bytes long. The width then
// lands at 0x12, the stride at 0x24 and base_high at 0x3a, in a record of 64 bytes. The constant
// and zero parts are compared as well.
bytes record_of(const description& d) {
    return join({bytes(15),
                 {0x70},
                 bytes(2),
                 le16(d.width),
                 le16(d.height),
                 le16(d.depth),
                 le32(0xc0000000),
                 le32(d.size),
                 bytes(4),
                 le16(d.stride),
                 d.fields,
                 bytes(4),
                 le16(1),
                 bytes(2),
                 le32(d.caps),
                 le32(d.base_high),
                 bytes(2)});
}

bytes set_up(const checked_machine& machine) {
    // The result stays in a variable until the table has been read. Tests call this several times
    // on one machine and find one allocation held each time, so an earlier record must be gone by
    // the next call.
    const auto record = uefi_set_up_graphics();
    EXPECT_EQ(machine.pool.held().size(), 1);
    return machine.table("display", fake::acpi_reclaim);
}

// word_at reads more than 16 bits; the return type cuts off the height, which follows at 0x14.
uint16_t width_in(const bytes& record) {
    return word_at(record, 0x12);
}

TEST(Framebuffer, TheRecordDescribesTheMode) {
    const bytes rgb{8, 0, 8, 8, 8, 16, 8, 24};
    const bytes bgr{8, 16, 8, 8, 8, 0, 8, 24};
    // The last member of a mode adds pixels to each line: (800 + 32) * 4 = 3328 bytes, and 600
    // lines make 1996800. Masks matter only with bit_mask. There, 0x1000000 has bit 24 on top, so
    // a pixel takes 4 bytes, though the depth is 8 + 8 + 1 = 17. Oversized modes are cut before
    // the size is computed: 0x14001 * 4 = 0x50004 leaves a stride of 4, and 4 * 2 = 8.
    const struct {
        fake::video_mode mode;
        description expected;
    } cases[] = {
        {{800, 600, fake::rgb}, {800, 600, 32, 3200, 1920000, rgb}},
        {{800, 600, fake::bgr, fake::masks_565, 32}, {800, 600, 32, 3328, 1996800, bgr}},
        {{640, 480, fake::bit_mask, fake::masks_565},
         {640, 480, 16, 1280, 614400, {5, 11, 6, 5, 5, 0, 0, 0}}},
        // A pixel takes whole bytes, from bit 0 up to the highest of any mask.
        {{800, 600, fake::bit_mask, {0x7c00, 0x3e0, 0x1f, 0}},
         {800, 600, 15, 1600, 960000, {5, 10, 5, 5, 5, 0, 0, 0}}},
        {{800, 600, fake::bit_mask, {0xff00, 0xff0000, 0x1000000, 0}},
         {800, 600, 17, 3200, 1920000, {8, 8, 8, 16, 1, 24, 0, 0}}},
        // For the depth, a gap inside a mask counts, and one between masks does not.
        {{100, 10, fake::bit_mask, {0x5, 0xf00, 0x30000, 0x80000000}},
         {100, 10, 10, 400, 4000, {3, 0, 4, 8, 2, 16, 1, 31}}},
        {{640, 480, fake::bit_mask}, {640, 480, 0, 0, 0, bytes(8)}},
        {{0x14001, 0x10002, fake::rgb}, {0x4001, 2, 32, 4, 8, rgb}},
        {{0x3fff, 0xffff, fake::rgb}, {0x3fff, 0xffff, 32, 0xfffc, 0xfffb0004, rgb}},
    };
    for (const auto& each : cases) {
        checked_machine machine;
        graphics_device device{{each.mode}};
        EXPECT_EQ(set_up(machine), record_of(each.expected)) << each.mode.width;
    }
}

TEST(Framebuffer, ABaseAbove4GibIsFlagged) {
    checked_machine machine;
    graphics_device device{{{1, 1, fake::bit_mask}}};
    // The low half still matches the 0xc0000000 that record_of writes; the high half, 0x12, goes
    // to base_high, and caps turns from 1 to 3.
    device.Mode->FrameBufferBase = 0x12'c0000000;
    EXPECT_EQ(set_up(machine), record_of({1, 1, 0, 0, 0, bytes(8), 0x12, 3}));
}

TEST(Framebuffer, TheConsolesDeviceIsPreferredAndOtherwiseTheFirstUsable) {
    checked_machine machine;
    graphics_device blit_only{{{1, 1, fake::blit_only}}};
    graphics_device first{{{2, 1}}};
    graphics_device second{{{3, 1}}};
    graphics_device third{{{4, 1}}};
    // Showing the console does not help a device whose current mode is blit_only.
    blit_only.show_console();
    EXPECT_EQ(width_in(set_up(machine)), 2);

    // The second call is the one for the device named first, so the choice moves on to the next.
    machine.calls.fail("HandleProtocol graphics", device_error, 2);
    EXPECT_EQ(width_in(set_up(machine)), 3);

    // Of two usable devices with the console the earlier one wins, and both go before the device
    // named first.
    second.show_console();
    third.show_console();
    EXPECT_EQ(width_in(set_up(machine)), 3);
}

TEST(Framebuffer, TheRecordIsOfTheModeThatIsCurrentInTheEnd) {
    checked_machine machine;
    graphics_device device{{{640, 480}, {800, 600}}};
    uefi_parse_video_items("mode=1");
    // The failure is spent on one call. The first round therefore records the old 640x480, the
    // second switches to mode 1, and the third finds it current.
    machine.calls.fail("SetMode");
    EXPECT_EQ(width_in(set_up(machine)), 640);
    EXPECT_EQ(width_in(set_up(machine)), 800);
    EXPECT_EQ(width_in(set_up(machine)), 800);

    EXPECT_EQ(machine.calls.count("SetMode"), 2); // Not for the mode that it is in already.
    EXPECT_EQ(machine.console.messages(), lines{"ERROR: Failed to set requested mode\n"});
}

TEST(Framebuffer, WithoutOneThereIsNoRecordAndNoMessage) {
    checked_machine machine;
    const auto expect_no_record = [&] {
        const auto record = uefi_set_up_graphics();
        EXPECT_FALSE(record);
        EXPECT_EQ(machine.tables.names(), lines{});
        EXPECT_TRUE(machine.holds_nothing());
    };
    expect_no_record();
    EXPECT_EQ(machine.calls.all(), lines{"LocateHandle graphics"});

    // The current mode decides: without a request nobody switches to the usable 800x600.
    graphics_device blit_only{{{640, 480, fake::blit_only}, {800, 600}}};
    expect_no_record();

    graphics_device usable{{{640, 480}}};
    // With a usable device present, a record would appear if the failing call were never reached.
    // This also shows that the second AllocatePool and the second LocateHandle do take place.
    for (const auto& [call, nth] : {std::pair{"AllocatePool", 1},
                                    {"InstallTable", 1},
                                    {"AllocatePool", 2},
                                    {"LocateHandle", 2}}) {
        SCOPED_TRACE(call);
        machine.calls.fail(call, device_error, nth);
        expect_no_record();
    }
    EXPECT_EQ(machine.console.text, "");
}

} // namespace
