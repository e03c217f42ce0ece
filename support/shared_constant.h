// Defines a number once for C++, for assembly and for the linker script.
#pragma once

#ifdef __cplusplus
#include <cstdint>
#define SHARED_CONSTANT(name, value) inline constexpr uint32_t name = (value)
#else
#define SHARED_CONSTANT(name, value) name = (value)
#endif
