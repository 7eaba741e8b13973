#pragma once
// Reads a whole file into memory as bytes, for the readings that need the
// page at once rather than line by line.

#include <string>

namespace lm {

// Puts the bytes of the regular file at `path` into `out` (its memory is
// reused). False, with `out` emptied, when there is no regular file there
// (a folder, FIFO, socket or device is none), it cannot be opened, or a
// read fails. Never blocks.
bool ReadFileBytes(const std::string& path, std::string& out);

}  // namespace lm
