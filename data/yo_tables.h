#pragma once
// The two built-in word tables, generated at build time from the word lists in
// data/eyo-kernel and data/doubtful_words.txt (data/make_yo_tables.cpp).
//
// A table is a run of records without gaps: a length byte L (1 to 255), then the
// word's L bytes of UTF-8. Every word is written with "ё" and consists of
// Russian letters only. Nothing marks a table's end: the count says where it is.

#include <cstddef>

namespace lm {

// Words written with "ё" in one meaning and with "е" in another, lower case.
extern const std::size_t DoubtfulWordCount;
extern const char DoubtfulWordTable[];

// Word forms that must be written with "ё"; proper names keep their capital.
extern const std::size_t YoWordCount;
extern const char YoWordTable[];

}  // namespace lm
