#pragma once

// Takes every message of the loader and the decoder, and drops it: the loader knows no device.
// A debugger's breakpoint here shows the messages.
extern "C" void boot_console_write(const char* text);
