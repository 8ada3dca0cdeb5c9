// render/utf8: decoding UTF-8 text into code points; malformed bytes become U+FFFD.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Appends the code points of text to out (out is not cleared).
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
