# How the same sources are compiled for the machine that builds them.
if(QUARN_TESTS OR QUARN_FUZZ)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options(-O1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS ${sanitizers})
    add_link_options(${sanitizers})
else()
    add_compile_options(-O2)
endif()

if(QUARN_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

add_library(libfdt INTERFACE)
target_link_libraries(libfdt INTERFACE fdt)
