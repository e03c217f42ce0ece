// A file of its own, so that the compiler cannot see that the calls do nothing.
#include "boot/console.h"

void boot_console_write(const char* /*text*/) {}
