#pragma once
// Hash maps and sets of texts that answer a string_view without copying it
// into a std::string first.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <tsl/robin_map.h>

// Inlined: the keys are short paths and link texts, where a call costs as much as the hash.
#ifndef XXH_INLINE_ALL
#define XXH_INLINE_ALL
#endif
#include <xxhash.h>

namespace lm {

// Not noexcept on purpose: std::unordered_map then keeps each key's hash and
// compares it before the key.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return size_t(XXH3_64bits(s.data(), s.size())); }
};

template <class Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

// Open-addressing tables for the hot lookups: no allocation per entry, the
// hash kept beside each key. Entries move when the table grows, so nobody
// keeps a pointer into one.
template <class Key, class Value>
using FlatMap = tsl::robin_map<Key, Value, StringHash, std::equal_to<>, std::allocator<std::pair<Key, Value>>, true>;
// Keyed by texts that outlive the table, such as the link texts of the pages of a run.
template <class Value>
using ViewMap = FlatMap<std::string_view, Value>;
template <class Value>
using FlatStringMap = FlatMap<std::string, Value>;

}  // namespace lm
