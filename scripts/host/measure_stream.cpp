// Decodes the XZ stream on standard input with the image's own decoder, because a failure at boot
// is silent. Prints its decompressed size; or, with a failing exit status, what is wrong with it
// and what to do, as the rest of a sentence that begins with the stream's name.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <sys/mman.h>

#include "decoder/crc32.h"
#include "decoder/stream.h"
#include "scripts/host/hosted_loader.h"
#include "support/integers.h"

namespace {

constexpr const char* too_large = "does not fit in 4 GiB; use a smaller kernel";

int refuse(const char* complaint) {
    std::puts(complaint);
    return EXIT_FAILURE;
}

const char* complaint_for(xzd_result failure) {
    switch (failure) {
    case xzd_not_xz: return "is not an XZ stream; leave out --xz to have it compressed";
    case xzd_unsupported_options:
        return "uses a check or a filter that the image cannot decode; "
               "compress it with xz --check=crc32 --arm --lzma2";
    case xzd_no_progress: return too_large;
    default: return "is cut short or corrupt; compress the kernel again";
    }
}

} // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::ostringstream input;
    input << std::cin.rdbuf();
    const std::string_view stream = input.view();
    if (!fits_32_bits(stream.size())) return refuse(too_large);

    // Only the pages that the decoder writes take memory.
    void* room = mmap(nullptr, UINT32_MAX, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return refuse("cannot be checked; allow 4 GiB of virtual memory");

    xzd_io_buffers io{.in = reinterpret_cast<const uint8_t*>(stream.data()),
                      .in_pos = 0,
                      .in_size = static_cast<uint32_t>(stream.size()),
                      .out = static_cast<uint8_t*>(room),
                      .out_pos = 0,
                      .out_size = UINT32_MAX};
    reset_hosted_heap();
    xzd_crc32_build_table();
    const xzd_result result = xzd_stream_decode(*xzd_decoder_create(), io);

    if (result != xzd_finished) return refuse(complaint_for(result));
    if (io.in_left() > 0) return refuse("has other bytes after its XZ stream; remove them");
    if (io.out_pos == 0) return refuse("decompresses to nothing; compress a kernel");
    std::printf("%u\n", io.out_pos);
    return EXIT_SUCCESS;
}
