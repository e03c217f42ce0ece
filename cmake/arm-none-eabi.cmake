set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Not armv7-a, which selects a Thumb libgcc, nor armv7ve, which emits UDIV. With the MMU off an
# unaligned access faults.
set(CMAKE_CXX_FLAGS_INIT "-march=armv6t2 -marm -mfloat-abi=soft -mno-unaligned-access")
set(CMAKE_ASM_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
