#pragma once
// Reads a whole file into memory as bytes, for the readings that need the
// page at once rather than line by line.

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace lm {

// Puts the bytes of the regular file at `path` into `out` (its memory is
// reused). A file that starts with a UTF-16 or UTF-32 byte-order mark is
// given as its UTF-8 text without the mark, as the line reader gives it.
// False, with `out` emptied, when there is no regular file there (a folder,
// FIFO, socket or device is none), it cannot be opened, or a read fails;
// `error` (when given) then gets the errno value, or 0 when nothing that
// could be read is at the path. Never blocks. `file_size` (when given) gets
// the size of the file as it was opened. A file larger than `max_bytes` is
// not read: false, with EFBIG as the error; so is one that grows past it
// while it is read (`file_size` then gets the bytes read so far).
bool ReadFileBytes(const std::string& path, std::string& out, int* error = nullptr,
                   std::uint64_t max_bytes = kNoSizeLimit, std::uint64_t* file_size = nullptr);

}  // namespace lm
