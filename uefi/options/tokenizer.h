// Takes a command line apart: items of the form param[=value], and values that are lists.
#pragma once

char* uefi_skip_white(char* text);

// Splits the item at the start of `text` by writing NULs into it, and returns the next item or the
// end. White space inside double quotes does not end an item, and quotes around the item or around
// its value are removed. `value` is null if there is no '='.
char* uefi_split_next_param(char* text, const char*& param, const char*& value);

bool uefi_str_has_prefix(const char* s, const char* prefix);

// The items of a list are separated by commas.
constexpr bool ends_list_item(char c) {
    return c == ',' || c == '\0';
}

// The item after the one at `list`, or the end.
const char* uefi_next_list_item(const char* list);

bool uefi_list_item_is(const char* item, const char* word);
bool uefi_has_list_item(const char* list, const char* word);
