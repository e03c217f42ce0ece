#include "boot/driver.h"

#include "boot/console.h"
#include "decoder/decompress.h"
#include "image/got.h"
#include "support/bytes.h"

void boot_decompress_payload(phys_addr output, phys_addr heap_start, phys_addr heap_end) {
    *boot_got.heap_start = heap_start;
    *boot_got.heap_end = heap_end;

    // Only this much room was kept clear of the running loader, and all of it will be jumped into.
    const uint32_t kernel_size = load_le32(boot_got.payload_end - sizeof(uint32_t));

    boot_console_write("Uncompressing Quarn...");
    xzd_decompress_buffer(boot_got.payload, boot_got.payload_end - boot_got.payload,
                          to_pointer(output), boot_got.halt, kernel_size);
    boot_console_write(" done, booting the kernel.\n");
}
