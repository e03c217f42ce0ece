// The display mode that "video=efifb:" asks for.
#pragma once

#include <cstdint>

enum uefi_video_kind : uint32_t {
    uefi_video_keep,
    uefi_video_by_number,     // mode=N
    uefi_video_by_resolution, // WxH, WxH-rgb, WxH-bgr or WxH-DEPTH
    uefi_video_auto,          // auto
    uefi_video_list,          // list
};

inline constexpr int32_t uefi_video_any_format = -1;
inline constexpr uint8_t uefi_video_any_depth = 0;

// Only the fields of its kind mean anything.
struct uefi_video_wish {
    uefi_video_kind kind;
    union {
        uint32_t mode;
        uint32_t width;
    };
    uint32_t height;
    int32_t format;
    uint8_t depth;
};

extern uefi_video_wish uefi_video_request;

// Reads the list after "efifb:". Its last valid item decides; the others are passed over silently.
void uefi_parse_video_items(const char* text);
