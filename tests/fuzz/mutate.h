// Input mutations of the fuzz driver: byte flips, numbers replaced by values that are not
// numbers or far out of range, lines deleted, repeated or spliced from another input,
// truncation, lines without an end and blocks of NUL bytes.
#ifndef VELDRIX_TESTS_FUZZ_MUTATE_H
#define VELDRIX_TESTS_FUZZ_MUTATE_H

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

// The largest input a mutation leaves; longer results are cut to it.
constexpr size_t MAXINPUT = 512 * 1024;

// One to five stacked mutations of data; other inputs of the same target feed the splices.
std::string mutate(const std::string& data, const std::vector<std::string>& others, std::mt19937_64& rng);

// The input's lines, each with its line end (the last one may have none).
std::vector<std::string> splitlines(const std::string& data);

// 64-bit FNV-1a hash of a text.
unsigned long long hashtext(const std::string& s);

} // namespace fuzz

#endif
