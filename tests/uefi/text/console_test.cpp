// What reaches the firmware's console: levels, the limit of a message, UTF-8 and chunks.
#include "uefi/text/console.h"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/uefi/text/exact_text.h"
#include "uefi/firmware/protocols/console.h"
#include "uefi/firmware/system.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A firmware with a console and nothing else, so that any other call faults.
class Console : public testing::Test, private efi_simple_text_output_protocol {
protected:
    // The fixture is itself the protocol that gets called, so a cast of self leads back to calls
    // and status. Without a capture the lambda converts to a plain function pointer.
    Console() {
        OutputString = [](efi_simple_text_output_protocol* self, const char16_t* text) {
            auto& console = static_cast<Console&>(*self);
            console.calls.emplace_back(text);
            return console.status;
        };
        table_.ConOut = this;
        uefi_system_table = &table_;
    }

    // The globals outlive the fixture: the table would dangle, and a changed level or a set exit
    // flag would affect later tests.
    ~Console() override {
        uefi_system_table = nullptr;
        uefi_exit_was_called = false;
        uefi_console_level = initial_level_;
    }

    // Everything printed since it was last asked.
    std::u16string take_output() {
        std::u16string output;
        // The exchange empties calls for the next question, while the old ones live until the loop
        // ends.
        for (const std::u16string& call : std::exchange(calls, {})) output += call;
        return output;
    }

    std::u16string shown_as(std::string_view text) {
        uefi_write_text(exact_text(text).get());
        return take_output();
    }

    std::vector<std::u16string> calls;
    efi_status status = EFI_SUCCESS;

private:
    efi_system_table table_{};
    int32_t initial_level_ = uefi_console_level;
};

void report_at_every_level() {
    uefi_report("plain;");
    uefi_report(UEFI_ERROR "e;");
    uefi_report(UEFI_WARNING "w;");
    uefi_report(UEFI_INFO "i;");
    uefi_report(UEFI_DEBUG "d;");
}

TEST_F(Console, AMessageIsPrintedIfItsLevelIsBelowTheConsoles) {
    const std::u16string quiet = u"plain;EFI stub: ERROR: e;";
    const std::u16string normal = quiet + u"EFI stub: WARNING: w;EFI stub: i;";

    report_at_every_level();
    EXPECT_EQ(take_output(), normal);

    uefi_console_level = 4;
    report_at_every_level();
    EXPECT_EQ(take_output(), quiet);

    uefi_console_level = 10;
    report_at_every_level();
    EXPECT_EQ(take_output(), normal + u"EFI stub: DEBUG: d;");
}

TEST_F(Console, OnlyAKnownHeaderIsRemoved) {
    // An octal escape ends after three digits, so "\0010" is byte 1, then '0'. '/' and '8' lie
    // just outside '0' to '7', so both bytes stay and count: 2 + "n=42" is 6. The result leaves
    // out the prefix and the added carriage return: "n=42\n" is 5.
    const struct {
        const char* format;
        std::u16string output;
        int result;
    } cases[] = {
        {"\0010n=%d\n", u"EFI stub: n=42\r\n", 5},
        {"\0017n=%d\n", u"", 0},
        {"\001cn=%d", u"n=42", 4},
        {"\0018n=%d", u"\0018n=42", 6},
        {"\001/n=%d", u"\001/n=42", 6},
        {"\001%d", u"\00142", 3},
        {"\001", u"\001", 1},
        {"n3", u"n3", 2},
        {"", u"", 0},
    };
    for (const auto& [format, output, result] : cases) {
        SCOPED_TRACE(testing::PrintToString(format));
        EXPECT_EQ(uefi_report(exact_text(format).get(), 42), result);
        EXPECT_EQ(take_output(), output);
    }
}

TEST_F(Console, AMessageOfMoreThan255BytesIsCutAndSaysSo) {
    const std::string longest(255, 'x');
    const std::u16string shown = u"EFI stub: " + std::u16string(255, u'x');

    EXPECT_EQ(uefi_report(UEFI_INFO "%s", longest.c_str()), 255);
    EXPECT_EQ(take_output(), shown);

    // The 256th byte is dropped: the first 255 still appear, then the notice, and -1 tells the
    // caller. The prefix does not count towards the limit.
    EXPECT_EQ(uefi_report(UEFI_INFO "%sy", longest.c_str()), -1);
    EXPECT_EQ(take_output(), shown + u"[Message truncated]\r\n");
}

TEST_F(Console, EveryLineFeedGetsACarriageReturn) {
    // A carriage return is added even where one stands already, so "\r\n" becomes "\r\r\n", while
    // a lone "\r" stays as it is.
    EXPECT_EQ(shown_as("\na\n\nb\r\n\r"), u"\r\na\r\n\r\nb\r\r\n\r");
}

TEST_F(Console, Utf8BecomesUtf16) {
    EXPECT_EQ(shown_as("\x7f\u0080é\u07ff"), u"\x7f\u0080é\u07ff");
    EXPECT_EQ(shown_as("\u0800€\ud7ff\ue000\uffff"), u"\u0800€\ud7ff\ue000\uffff");
    EXPECT_EQ(shown_as("\U00010000\U0001f600\U0010ffff"), u"\U00010000\U0001f600\U0010ffff");
}

TEST_F(Console, InvalidUtf8IsShownByteByByte) {
    const struct {
        const char* name;
        std::vector<uint8_t> text;
    } cases[] = {
        {"stray continuation bytes", {0x80, 0xbf}},  {"an overlong NUL", {0xc0, 0x80}},
        {"an overlong line feed", {0xc0, 0x8a}},     {"U+007F in two bytes", {0xc1, 0xbf}},
        {"U+07FF in three", {0xe0, 0x9f, 0xbf}},     {"U+FFFF in four", {0xf0, 0x8f, 0xbf, 0xbf}},
        {"the first surrogate", {0xed, 0xa0, 0x80}}, {"the last surrogate", {0xed, 0xbf, 0xbf}},
        {"U+110000", {0xf4, 0x90, 0x80, 0x80}},      {"five bytes", {0xf8, 0x80, 0x90, 0x80, 0x80}},
        {"eight leading ones", {0xff, 0x80}},        {"broken off by a letter", {0xe2, 0x82, 'z'}},
        {"broken off by the end", {0xf0, 0x9f}},
    };
    // Both strings are built from uint8_t, so 0x80 widens to 0x0080; from a signed char it would
    // be 0xff80. An overlong line feed thus stays two characters and gets no carriage return.
    for (const auto& [name, text] : cases)
        EXPECT_EQ(shown_as(std::string(text.begin(), text.end())),
                  std::u16string(text.begin(), text.end()))
            << name;

    // é is c3 a9. The e2 needs a continuation byte and finds c3, which must be read again as the
    // start of é.
    EXPECT_EQ(shown_as("\xe2é"), u"\xe2é") << "the next character is not lost";
}

TEST_F(Console, TextGoesOutInChunksThatSplitNoCharacterOrLineEnd) {
    const auto narrow = [](size_t count) { return std::string(count, 'x'); };
    const auto wide = [](size_t count) { return std::u16string(count, u'x'); };
    // A chunk is full at 126 units but may reach 127 when its last character needs two: 125 +
    // "\r\n", or 125 + a surrogate pair. With 124 the line end fills it exactly. Empty text makes
    // no call.
    const struct {
        std::string text;
        std::vector<std::u16string> chunks;
    } cases[] = {
        {"", {}},
        {narrow(126), {wide(126)}},
        {narrow(300), {wide(126), wide(126), wide(48)}},
        {narrow(124) + "\nz", {wide(124) + u"\r\n", u"z"}},
        {narrow(125) + "\nz", {wide(125) + u"\r\n", u"z"}},
        {narrow(125) + "\U0001f600z", {wide(125) + u"\U0001f600", u"z"}},
    };
    for (const auto& [text, chunks] : cases) {
        uefi_write_text(exact_text(text).get());
        EXPECT_EQ(std::exchange(calls, {}), chunks);
    }
}

TEST_F(Console, AFailingConsoleStopsNothing) {
    status = EFI_UNSUPPORTED;
    // 126 blanks and the z are 127 bytes, one more than fills a chunk. The error of the first call
    // stops neither the later calls nor the count; uefi_output_utf16 does hand it back.
    EXPECT_EQ(uefi_report(UEFI_INFO "%127s", "z"), 127);
    EXPECT_THAT(calls, ElementsAre(u"EFI stub: ", std::u16string(126, u' '), u"z"));
    EXPECT_EQ(uefi_output_utf16(u"z"), EFI_UNSUPPORTED);
}

TEST_F(Console, NothingIsPrintedOnceExitBootServicesWasCalled) {
    // Boot services end with that call, and the console protocol with them, so both ways of
    // printing must stop before they reach OutputString.
    uefi_exit_was_called = true;
    report_at_every_level();
    uefi_write_text("text");
    EXPECT_THAT(calls, IsEmpty());
}

} // namespace
