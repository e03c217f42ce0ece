// How a command line falls into items, and a value into a list.
#include "uefi/options/tokenizer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/uefi/text/exact_text.h"

namespace {

// Each item as [param] or [param|value].
std::string items_of(const char* line) {
    // The splitter takes a writable line, which a literal is not.
    const auto text = exact_text(line);
    std::string items;
    for (char* next = uefi_skip_white(text.get()); *next != '\0';) {
        // Stale on purpose: the splitter has to set both each time, value to null if there is no
        // '=', which differs from the empty value of "a=".
        const char* param = "stale";
        const char* value = "stale";
        next = uefi_split_next_param(next, param, value);
        items.append("[").append(param);
        if (value) items.append("|").append(value);
        items.append("]");
    }
    return items;
}

void expect_items(std::initializer_list<std::pair<const char*, const char*>> cases) {
    for (const auto& [line, items] : cases) EXPECT_EQ(items_of(line), items) << line;
}

TEST(Tokenizer, WhiteSpaceSeparatesItems) {
    expect_items({
        {"", ""},
        {" \t\r", ""},
        {"a ", "[a]"},
        {"  quiet   efi=debug  ", "[quiet][efi|debug]"},
        {"a\tb\nc\vd\fe\rf", "[a][b][c][d][e][f]"},
        {"xéy", "[xéy]"},
        {"xày z", "[x\xc3][y][z]"}, // The second byte of à is Latin-1's no-break space.
    });
}

TEST(Tokenizer, TheFirstEqualsSignBehindANameStartsTheValue) {
    // A '=' in first place is part of the name, also behind an opening quote, so "=a=b" splits at
    // the second one.
    expect_items({
        {"a=", "[a|]"},
        {"a= b", "[a|][b]"},
        {"a==b", "[a|=b]"},
        {"root=UUID=1", "[root|UUID=1]"},
        {"=", "[=]"},
        {"=v", "[=v]"},
        {"=a=b", "[=a|b]"},
        {R"("=v")", "[=v]"},
    });
}

TEST(Tokenizer, QuotesAroundAnItemOrItsValueKeepBlanksAndAreRemoved) {
    expect_items({
        {R"("quiet" b)", "[quiet][b]"},
        {R"(a="b c" d)", "[a|b c][d]"},
        {R"("a=b c" d)", "[a|b c][d]"},
        {R"(" a ")", "[ a ]"},
        {R"("" a="" b)", "[][a|][b]"},
        {R"("a=" b)", "[a|][b]"},
    });
}

TEST(Tokenizer, OtherQuotesKeepBlanksAndStay) {
    // A quote is removed at the start of an item or value, and one at the item's end if such a
    // start was removed. So the last row loses three of its four quotes, while the quote in front
    // of '=' in the fifth row stays.
    expect_items({
        {R"(a"b c"d e)", R"([a"b c"d][e])"},
        {R"(a"b c")", R"([a"b c"])"},
        {R"(a=b"c d")", R"([a|b"c d"])"},
        {R"(a="b c"d)", R"([a|b c"d])"},
        {R"("x y"=z)", R"([x y"|z])"},
        {R"("a="b"")", R"([a|b"])"},
    });
}

TEST(Tokenizer, AnOpenQuoteRunsToTheEndOfTheLine) {
    // The end of the line closes the quote, so a blank in front of it is kept, and a lone quote is
    // an item with an empty name.
    expect_items({
        {R"(a="b c )", "[a|b c ]"},
        {R"("a b)", "[a b]"},
        {R"(a=")", "[a|]"},
        {R"(")", "[]"},
    });
}

TEST(Tokenizer, AListHoldsAWordOnlyAsAWholeItem) {
    for (const char* list :
         {"debug", "debug,", "debug,novamap", "novamap,debug", ",,debug", "debugx,deb,debug"})
        EXPECT_TRUE(uefi_has_list_item(exact_text(list).get(), "debug")) << list;

    // The comparison is exact: case counts, and the blank in "a, debug" belongs to the item.
    for (const char* list :
         {"", ",", "deb", "debugx", "nodebug", "Debug", "de,bug", "a, debug", "debug=1", "a,"})
        EXPECT_FALSE(uefi_has_list_item(exact_text(list).get(), "debug")) << list;
}

} // namespace
