/*
 * Turns UTF-8 bytes into code points in one forward pass: the lead byte gives a length, the bytes
 * after it are checked, then the payload bits are joined and range-checked. Input that fails gives
 * a replacement character and the pass goes on.
 */
#include "engine/render/utf8.h"

namespace engine {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence a lead byte announces, or 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

char32_t Assemble(std::string_view s, size_t i, int len) {
    // Indexed by length, to drop the lead byte's marker bits. For E2 82 AC: 0xE2 & 0x0F is 2, then
    // 0x82, then 0x20AC.
    static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(s[i]) & kLeadMask[len];
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    return cp;
}

bool Valid(char32_t cp, int len) {
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF) return false;  // overlong or out of range
    return cp < 0xD800 || cp > 0xDFFF;                   // no surrogates
}

}  // namespace

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    size_t i = 0;
    while (i < text.size()) {
        int len = SequenceLength(static_cast<unsigned char>(text[i]));
        bool complete = len > 0 && i + static_cast<size_t>(len) <= text.size();
        for (int k = 1; complete && k < len; ++k)
            complete = IsContinuation(static_cast<unsigned char>(text[i + static_cast<size_t>(k)]));
        if (!complete) {
            out.push_back(kReplacementChar);
            // Skips one byte only, so a good character right after a broken sequence survives: E2
            // 41 gives U+FFFD, then 'A'.
            ++i;
            continue;
        }
        char32_t cp = Assemble(text, i, len);
        out.push_back(Valid(cp, len) ? cp : kReplacementChar);
        i += static_cast<size_t>(len);
    }
}

}  // namespace engine
