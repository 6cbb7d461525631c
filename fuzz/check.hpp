#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a fuzz target: when it fails, say which and stop, so that
// libFuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                         \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)
