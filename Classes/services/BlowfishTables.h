#pragma once
// Blowfish's initial P-array and S-boxes: the fractional hexadecimal digits of pi, written by
// tools/blowfish/make_tables.py so that they can be regenerated and compared at any time.

#include <cstdint>

namespace blowfish {

extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[4][256];

}  // namespace blowfish
