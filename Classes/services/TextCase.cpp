/*
 * Folds ASCII letters byte by byte, so "VN", "Vi" and "vn" all match whatever the process locale
 * is.
 */
#include "services/TextCase.h"

std::string toLowerAscii(const std::string& text) {
    std::string lower = text;
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
}

bool isVietnameseCode(const std::string& code) {
    const std::string lower = toLowerAscii(code);
    return lower == "vn" || lower == "vi";
}
