#pragma once
// The number of a line in a page, from 1. Pages may have more lines than an
// int holds (a page of empty lines past 2 GB), so every count of lines uses
// this type.

#include <cstdint>

namespace lm {

using LineNumber = std::int64_t;

}  // namespace lm
