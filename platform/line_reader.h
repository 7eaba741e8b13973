#pragma once
// Reads a text file line by line as bytes, the way every page of a site is read:
// a line ends at CR LF, LF or CR, a byte 26 (Ctrl-Z) ends the file, lines have
// no length limit, and the line end itself is not part of the line. A page
// that starts with a UTF-16 or UTF-32 byte-order mark is read as its UTF-8
// text (without the mark), so every reading sees the same characters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace lm {

class LineReader {
public:
    // A file larger than `max_bytes` is not read at all: it is not open, and
    // TooLarge says why. The size is the one the open file reports.
    explicit LineReader(const std::string& path, std::uint64_t max_bytes = kNoSizeLimit);
    ~LineReader();  // hands the thread's buffer back
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // False when there is no regular file at the path (a folder, FIFO, socket
    // or device is none) or it could not be opened. Never blocks.
    bool IsOpen() const { return m_fd >= 0; }
    // Puts the next line into `line`; false at the end of the file or after a read error.
    bool Next(std::string& line);
    // Next without a copy: `line` views the reader's buffer (or, for a line
    // that spans two reads, the reader's own copy) and holds until the next call.
    bool NextView(std::string_view& line);
    // True when reading stopped because of an error, not because the file ended.
    bool Failed() const { return m_failed; }
    // Why the file could not be opened or read (an errno value); 0 when it
    // was read, and also when there is no file (nor a regular one) at the path.
    int Error() const { return m_error; }
    // The file is larger than the limit it was opened with, and was left unread.
    bool TooLarge() const { return m_too_large; }
    // The size of the file when it was opened (0 when it was not).
    std::uint64_t FileSize() const { return m_file_size; }

private:
    struct Decoder;
    bool Fill();
    bool FillDecoded();
    size_t ReadRaw(char* into, size_t size);

    int m_fd = -1;
    char* m_buffer = nullptr;  // not cleared: only what read() put there is read
    std::string m_spanning;    // a line that spans two reads, for NextView
    std::unique_ptr<char[]> m_own_buffer;
    bool m_borrowed = false;
    size_t m_pos = 0;
    size_t m_len = 0;
    bool m_eof = false;
    bool m_failed = false;
    int m_error = 0;
    bool m_too_large = false;
    std::uint64_t m_file_size = 0;
    std::uint64_t m_unread = 0;          // bytes of the file not read yet, as its size says
    bool m_started = false;              // the first read, which looks for a byte-order mark, is done
    std::unique_ptr<Decoder> m_decoder;  // for a page in UTF-16 or UTF-32
};

}  // namespace lm
