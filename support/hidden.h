// Included ahead of every C++ file of the ARM build. -fvisibility=hidden covers only definitions;
// an extern declaration would still be reached through a GOT, which nothing relocates.
#pragma once
#pragma GCC visibility push(hidden)
