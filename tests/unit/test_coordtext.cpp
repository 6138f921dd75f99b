// Coordinate texts kept from one listing for the next: whatever is kept, every listing holds
// the characters printf gives for the coordinates it lists.
#include "framework/coordtext.h"
#include "framework/fixfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string printed(const char* format, const double* xyz)
{
    std::string s;
    for (int j = 0; j < 3; ++j) {
        char buf[512];
        snprintf(buf, sizeof buf, format, xyz[j]);
        s += buf;
    }
    return s;
}

std::string listed(CoordTexts& texts, long i, const double* xyz, const NumFormat& fmt, bool keep)
{
    std::string s;
    {
        ListBlock out(s);
        if (keep) texts.putkeep(out, i, xyz, fmt);
        else texts.put(out, i, xyz, fmt);
    }
    return s;
}

// Coordinates of the listings (in the cell, just below zero, negative zero, a rounding up to
// one), wide and huge ones that do not fit an entry, and ones that are no number.
const double VALUES[] = {0.0, -0.0, 0.123456789, 0.9999995, -0.000004, -0.0000004, 1.0 / 3.0, 0.5, 12345.678,
                         -98765.4321, 999999999.0, 1e9, -1e12, 1e300, NAN, INFINITY, -INFINITY, 4.9e-324};
const int NVALUES = sizeof VALUES / sizeof VALUES[0];

// The listings' two formats (without and with a blank before each number), other widths and
// decimals, ones whose three texts are too long to keep, and ones not of the plain kind.
const char* const FORMATS[] = {"%10.6f", " %10.6f", "%9.5f", "   %8.3f", "%.6f", "%16.9f", "%10.6e", "%+10.6f", "%010.6f", "%10.6f;"};

} // namespace

TEST(CoordTexts, EveryFormatAndValueAsPrintf)
{
    // Room made for one format, texts kept in another and listed in every format, under the
    // index they were kept in and under others, in rounds one after another: a text of another
    // round, format or index must never stand for the one asked for.
    CoordTexts texts;
    for (const char* resetin : FORMATS) {
        for (const char* keptin : FORMATS) {
            const NumFormat kf(keptin);
            texts.reset(NVALUES, NumFormat(resetin));
            for (int i = 0; i < NVALUES; ++i) {
                const double xyz[3] = {VALUES[i], VALUES[(i * 7 + 3) % NVALUES], VALUES[(i * 11 + 5) % NVALUES]};
                EXPECT_EQ(listed(texts, i, xyz, kf, true), printed(keptin, xyz)) << resetin << ", " << keptin << " kept, index " << i;
            }
            for (const char* listedin : FORMATS) {
                const NumFormat lf(listedin);
                for (int i = 0; i < NVALUES; ++i) {
                    const double xyz[3] = {VALUES[i], VALUES[(i * 7 + 3) % NVALUES], VALUES[(i * 11 + 5) % NVALUES]};
                    const std::string want = printed(listedin, xyz);
                    for (long at : {static_cast<long>(i), static_cast<long>((i + 1) % NVALUES), -1L, static_cast<long>(NVALUES)})
                        EXPECT_EQ(listed(texts, at, xyz, lf, false), want) << "room for " << resetin << ", kept in " << keptin
                                                                          << ", listed in " << listedin << " under " << at
                                                                          << ", value " << i;
                }
            }
        }
    }
}

TEST(CoordTexts, OnlyTheSameBitsTakeTheKeptText)
{
    // A position under the index of another with one coordinate changed, however little, or
    // with zero for negative zero, is formatted for itself.
    CoordTexts texts;
    const NumFormat num("%10.6f"), sp(" %10.6f");
    ASSERT_TRUE(texts.reset(4, sp));
    const double kept[3] = {0.0, 0.25, 0.7500004};
    listed(texts, 2, kept, sp, true);
    EXPECT_EQ(listed(texts, 2, kept, num, false), "  0.000000  0.250000  0.750000");
    const double others[][3] = {{-0.0, 0.25, 0.7500004}, {0.0, 0.2500005, 0.7500004}, {0.0, 0.25, 0.7500006},
                                {0.0, 0.25, std::nextafter(0.7500004, 1.0)}};
    for (const auto& xyz : others) {
        EXPECT_EQ(listed(texts, 2, xyz, num, false), printed("%10.6f", xyz)) << xyz[0] << " " << xyz[1] << " " << xyz[2];
        EXPECT_EQ(listed(texts, 2, xyz, sp, true), printed(" %10.6f", xyz)) << xyz[0] << " " << xyz[1] << " " << xyz[2];
    }
    // Forgotten texts are not taken, and an index past the reset's room keeps nothing.
    texts.forget();
    EXPECT_EQ(listed(texts, 2, kept, num, false), printed("%10.6f", kept));
    EXPECT_EQ(listed(texts, 7, kept, sp, true), printed(" %10.6f", kept));
}

TEST(CoordTexts, LongListingsKeepAndTakeTheirOwn)
{
    // Long listings: row i keeps index i in the first, the second takes them in another format
    // and the third takes every other one under another index (a position of a site's images);
    // each must be the listing made row by row with printf.
    const long n = 60000;
    std::vector<double> xyz(3 * n);
    for (long i = 0; i < 3 * n; ++i) xyz[i] = std::fmod(i * 0.61803398875, 1.0) - (i % 17 == 0 ? 1e-5 : 0.0);
    auto expect = [&](const char* format, long (*index)(long)) {
        std::string s;
        for (long i = 0; i < n; ++i) s += printed(format, &xyz[3 * index(i)]) + "\n";
        return s;
    };
    auto same = [](long i) { return i; };
    auto pairs = [](long i) { return i - i % 2; };
    CoordTexts texts;
    const NumFormat sp(" %10.6f"), num("%10.6f");
    ASSERT_TRUE(texts.reset(n, sp));
    const std::string path = testing::TempDir() + "/coordtext_rows.txt";
    auto list = [&](const NumFormat& fmt, bool keep, long (*index)(long)) {
        FILE* f = fopen(path.c_str(), "w+");
        EXPECT_TRUE(f);
        if (!f) return std::string();
        {
            ListBlock out(f);
            for (long i = 0; i < n; ++i) {
                if (keep) texts.putkeep(out, i, &xyz[3 * index(i)], fmt);
                else texts.put(out, i, &xyz[3 * index(i)], fmt);
                out.put('\n');
            }
        }
        fflush(f);
        rewind(f);
        std::string got;
        char buf[65536];
        size_t k;
        while ((k = fread(buf, 1, sizeof buf, f)) > 0) got.append(buf, k);
        fclose(f);
        return got;
    };
    EXPECT_TRUE(list(sp, true, same) == expect(" %10.6f", same)) << "kept";
    EXPECT_TRUE(list(num, false, same) == expect("%10.6f", same)) << "taken";
    EXPECT_TRUE(list(num, false, pairs) == expect("%10.6f", pairs)) << "other indices";
    remove(path.c_str());
}
