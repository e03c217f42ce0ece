// Talks to the emulator, which works on every board and in every privileged mode.
#pragma once

// Formats as uefi_snprintf does.
void print(const char* format, ...);

[[noreturn]] void power_off();
