#pragma once
// Gzip data (what .gz files hold) decompressed in memory, within a bound.

#include <cstdint>
#include <string>
#include <string_view>

namespace lm {

// Whether the bytes start as gzip data does.
bool IsGzipData(std::string_view bytes);

// Decompresses gzip data (one member or several one after another) into
// `out`. False when the data is damaged or cut short, with the library's
// words for what is wrong in `fault`, and when it comes to more than
// `max_bytes`, with `too_large` set and nothing more decompressed: a small
// file that unpacks to gigabytes costs no more than the bound.
bool GunzipBytes(std::string_view gz, std::string& out, std::uint64_t max_bytes, std::string& fault, bool& too_large);

}  // namespace lm
