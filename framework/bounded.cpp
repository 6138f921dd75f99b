// Bounded copies into fixed-size text fields.
#include "framework/bounded.h"

#include <cstring>

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where text of n bytes is cut at byte cut (the byte at cut is the first one left out):
// before the character that byte continues, when it continues one that a lead byte opened.
// Bytes that do not lead such a sequence (Latin-1 text) are cut where they fall.
size_t boundary(const char* text, size_t cut)
{
    if (!continuation(text[cut])) return cut;
    size_t m = cut;
    while (m > 0 && continuation(text[m])) --m;
    return static_cast<unsigned char>(text[m]) >= 0xC0 ? m : cut;
}

}  // namespace

size_t copyspan(char* dst, size_t size, const char* src, size_t len)
{
    if (size == 0) return 0;
    size_t n = 0;
    if (src) {
        while (n + 1 < size && n < len && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
        // A cut inside a UTF-8 character drops that character's first bytes too, so the text
        // stays valid UTF-8 (a label "ABCDE" followed by a Chinese character in six bytes).
        if (n < len && src[n] != '\0') n = boundary(src, n);
    }
    dst[n] = '\0';
    return n;
}

size_t copystr(char* dst, size_t size, const char* src)
{
    return copyspan(dst, size, src, static_cast<size_t>(-1));
}

std::string cutspan(const std::string& text, size_t n)
{
    if (n >= text.size()) return text;
    return text.substr(0, boundary(text.c_str(), n));
}

size_t appendstr(char* dst, size_t size, const char* src)
{
    if (size == 0) return 0;
    size_t len = strnlen(dst, size);
    if (len >= size) {  // not terminated inside the buffer: terminate it
        dst[size - 1] = '\0';
        return size - 1;
    }
    return len + copystr(dst + len, size - len, src);
}
