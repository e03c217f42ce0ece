#include "tests/bare_metal/semihosting.h"

#include "support/address.h"
#include "uefi/text/format.h"

namespace {

constexpr uint32_t SYS_WRITE0 = 0x04;
constexpr uint32_t SYS_EXIT = 0x18;
constexpr uint32_t ADP_Stopped_ApplicationExit = 0x20026;

void request(uint32_t operation, uint32_t argument) {
    register uint32_t r0 asm("r0") = operation;
    register uint32_t r1 asm("r1") = argument;
    asm volatile("svc #0x123456" : "+r"(r0) : "r"(r1) : "lr", "memory");
}

} // namespace

void print(const char* format, ...) {
    char text[1100]; // A whole command line fits.
    va_list arguments;
    va_start(arguments, format);
    uefi_vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    request(SYS_WRITE0, address_of(text));
}

void power_off() {
    for (;;) request(SYS_EXIT, ADP_Stopped_ApplicationExit);
}

// Debian's libraries have a stack protector.
extern "C" void __stack_chk_fail() {
    print("stack smashed\n");
    power_off();
}
