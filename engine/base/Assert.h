#pragma once
// A debug-only assertion: in builds with NDEBUG (what players and the tests run) it does nothing and
// execution simply continues.

#include "engine/base/Log.h"

#ifdef NDEBUG
#define ENGINE_ASSERT(cond, msg) \
    do {                         \
        (void)sizeof(cond);      \
    } while (0)
#else
#include <cstdlib>
#define ENGINE_ASSERT(cond, msg)                                                                 \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            ::engine::log("Assertion failed: %s (%s) at %s:%d", msg, #cond, __FILE__, __LINE__); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)
#endif
