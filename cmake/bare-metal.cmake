# How everything that runs on the bare processor is compiled and linked.
enable_language(ASM)

add_compile_options(
    -Os -ffunction-sections -fdata-sections
    -fpie                           # Nothing relocates the image.
    -fno-delete-null-pointer-checks # Address 0 is RAM on some boards.
    -fno-short-enums                # As libfdt was built.
    -Wa,--fatal-warnings,--noexecstack
    "$<$<COMPILE_LANGUAGE:CXX>:-ffreestanding;-fno-exceptions;-fno-rtti;-fno-threadsafe-statics>"
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include support/hidden.h>"
)
add_compile_definitions(_POSIX_C_SOURCE=200809L) # For the declaration of strnlen.
add_link_options(-nostdlib LINKER:--fatal-warnings,-z,noexecstack)

# Unpacks a Debian package of another architecture into the build tree, once.
function(fetch_package architecture package result)
    set(folder ${PROJECT_BINARY_DIR}/packages/${package}-${architecture})
    execute_process(
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/lib/fetch-package ${architecture} ${package} ${folder}
        COMMAND_ERROR_IS_FATAL ANY)
    set(${result} ${folder} PARENT_SCOPE)
endfunction()

# Debian's armel libfdt is ARM-state, soft-float and PC-relative; its armhf one is Thumb.
set(QUARN_LIBFDT_DIR "" CACHE PATH "A folder with your own libfdt.a, libfdt.h and fdt.h below it")
set(libfdt_dir ${QUARN_LIBFDT_DIR})
if(NOT libfdt_dir)
    fetch_package(armel libfdt-dev libfdt_dir)
endif()
file(GLOB_RECURSE libfdt_archive ${libfdt_dir}/libfdt.a)
file(GLOB_RECURSE libfdt_header ${libfdt_dir}/libfdt.h)
if(NOT libfdt_archive OR NOT libfdt_header)
    message(FATAL_ERROR "There is no libfdt.a or no libfdt.h below ${libfdt_dir}.")
endif()
cmake_path(GET libfdt_header PARENT_PATH libfdt_include)

add_library(libfdt INTERFACE)
target_include_directories(libfdt SYSTEM INTERFACE
    ${PROJECT_SOURCE_DIR}/support/libfdt ${libfdt_include})
target_link_libraries(libfdt INTERFACE ${libfdt_archive})
