#include "uefi/options/tokenizer.h"

#include <cstring>

#include "uefi/text/char_class.h"

char* uefi_skip_white(char* text) {
    while (is_white(*text)) ++text;
    return text;
}

char* uefi_split_next_param(char* text, const char*& param, const char*& value) {
    bool opened_by_quote = *text == '"';
    if (opened_by_quote) ++text;

    char* equals = nullptr;
    char* end = text;
    for (bool quoted = opened_by_quote; *end != '\0' && (quoted || !is_white(*end)); ++end) {
        if (*end == '"') quoted = !quoted;
        if (*end == '=' && !equals && end != text) equals = end;
    }

    param = text;
    value = nullptr;
    if (equals) {
        *equals = '\0';
        value = equals + 1;
        if (*value == '"') {
            opened_by_quote = true;
            ++value;
        }
    }
    if (opened_by_quote && end != text && end[-1] == '"') end[-1] = '\0';

    if (*end != '\0') *end++ = '\0';
    return uefi_skip_white(end);
}

bool uefi_str_has_prefix(const char* s, const char* prefix) {
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

const char* uefi_next_list_item(const char* list) {
    while (!ends_list_item(*list)) ++list;
    return *list == ',' ? list + 1 : list;
}

bool uefi_list_item_is(const char* item, const char* word) {
    return uefi_str_has_prefix(item, word) && ends_list_item(item[strlen(word)]);
}

bool uefi_has_list_item(const char* list, const char* word) {
    for (; *list != '\0'; list = uefi_next_list_item(list))
        if (uefi_list_item_is(list, word)) return true;
    return false;
}
