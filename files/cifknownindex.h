// The tags the CIF reader knows, looked up by their text: tables sorted once, in lower case.
// Of the reader alone (files/readcif.cpp).
#ifndef VELDRIX_FILES_CIFKNOWNINDEX_H
#define VELDRIX_FILES_CIFKNOWNINDEX_H

#include "files/cifknowntags.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cifknown {

// The known tags are looked up in tables sorted once by their text in lower case, so that a
// tag costs a binary search, not a comparison with every known tag. An entry's key and its index
// in the list it comes from; the entries of one key keep their list order.
struct KnownKey {
    std::string key;
    int index;
};

struct KeyLess {
    bool operator()(const KnownKey& a, std::string_view b) const { return a.key < b; }
    bool operator()(std::string_view a, const KnownKey& b) const { return a < b.key; }
};

constexpr size_t textlen(const char* s)
{
    size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

constexpr size_t longestlooptag()
{
    size_t n = 0;
    for (const char* t : looptags) n = std::max(n, textlen(t));
    return n;
}

constexpr size_t shortestitemtag()
{
    size_t n = SIZE_MAX;
    for (const ItemTag& it : itemtags) n = std::min(n, textlen(it.name));
    return n;
}

// The keys of the first n characters of count names, sorted; equal keys stay in list order.
template <class Name>
std::vector<KnownKey> sortedkeys(int count, Name name, size_t n)
{
    std::vector<KnownKey> keys;
    for (int i = 0; i < count; ++i) {
        std::string k(name(i));
        if (n < k.size()) k.resize(n);
        for (char& c : k) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        keys.push_back({k, i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const KnownKey& a, const KnownKey& b) { return a.key < b.key; });
    return keys;
}

// The loop columns by their whole tag: a tag names each column whose tag it equals.
inline const std::vector<KnownKey>& loopindex()
{
    static const std::vector<KnownKey> keys =
        sortedkeys(NLOOPCOL, [](int c) { return looptags[c]; }, longestlooptag());
    return keys;
}

// The single-valued items by the first characters of their names, as many as the shortest name
// has: every item that a tag matches, whole or by its beginning, shares the tag's key, and the
// items of a key are tried in list order, so the first of the list that matches is found.
inline const std::vector<KnownKey>& itemindex()
{
    static const std::vector<KnownKey> keys = sortedkeys(
        static_cast<int>(sizeof itemtags / sizeof itemtags[0]), [](int i) { return itemtags[i].name; },
        shortestitemtag());
    return keys;
}

}  // namespace cifknown

#endif
