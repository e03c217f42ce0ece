#pragma once

// Makes libfdt callable at the address where the image runs. Each road calls it before its first
// libfdt call.
#if __STDC_HOSTED__
inline void libfdt_bind_stack_guard() {}
#else
extern "C" void libfdt_bind_stack_guard();
#endif
