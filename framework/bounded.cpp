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
