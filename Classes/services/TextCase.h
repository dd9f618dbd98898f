#pragma once
// Language and country codes compared without regard to case, in the C locale, as the records do.

#include <string>

// A copy with A-Z turned into a-z and every other byte kept.
std::string toLowerAscii(const std::string& text);
// "vn" or "vi" in any case: the codes the Java side uses for Vietnamese and Vietnam.
bool isVietnameseCode(const std::string& code);
