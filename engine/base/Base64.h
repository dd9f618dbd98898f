#pragma once
// Base64 with the standard alphabet, "=" padding and no line breaks.

#include <string>
#include <vector>

namespace engine {

std::string base64Encode(const unsigned char* data, size_t length);
inline std::string base64Encode(const std::string& bytes) {
    return base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Decodes into *out (allocated with malloc; the caller frees it) and returns the length, or 0 with
// *out = nullptr when the text is not valid Base64.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);
// The same into a byte vector; false on invalid input.
bool base64Decode(const std::string& text, std::vector<unsigned char>& out);

}  // namespace engine
