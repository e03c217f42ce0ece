#pragma once

// Makes libfdt callable at the address where the image runs. Each road calls it before its first
// libfdt call.
extern "C" void libfdt_bind_stack_guard();
