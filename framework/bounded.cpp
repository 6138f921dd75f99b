// Bounded copies into fixed-size text fields.
#include "framework/bounded.h"

#include <cstring>

size_t copystr(char* dst, size_t size, const char* src)
{
    if (size == 0) return 0;
    size_t n = 0;
    if (src) {
        while (n + 1 < size && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
        // A cut inside a UTF-8 character drops that character's first bytes too, so the text
        // stays valid UTF-8 (a label "ABCDE" followed by a Chinese character in six bytes).
        // Bytes that do not lead such a sequence (Latin-1 text) are cut where they fall.
        if (src[n] != '\0' && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) {
            size_t m = n;
            while (m > 0 && (static_cast<unsigned char>(src[m]) & 0xC0) == 0x80) --m;
            if (static_cast<unsigned char>(src[m]) >= 0xC0) n = m;
        }
    }
    dst[n] = '\0';
    return n;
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
