#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <unicode/ucnv.h>

#include "platform/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lm {

namespace {
constexpr size_t kChunk = 64 * 1024;
constexpr char kCtrlZ = 26;

// A thread reads one page after another: the buffer of the last one serves
// the next, unless a reader is still open on the same thread.
struct ThreadBuffer {
    std::unique_ptr<char[]> Data;
    bool Busy = false;
};
thread_local ThreadBuffer t_buffer;

// The first LF, CR or Ctrl-Z in [begin, end), or end.
const char* FindLineEnd(const char* begin, const char* end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time, all three looked for at once.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(kCtrlZ);
    for (; end - begin >= 16; begin += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, eof));
        if (const int mask = _mm_movemask_epi8(hit)) return begin + __builtin_ctz(unsigned(mask));
    }
    for (; begin < end; ++begin)
        if (*begin == '\n' || *begin == '\r' || *begin == kCtrlZ) return begin;
    return end;
#else
    // The first LF, then the first CR or Ctrl-Z before it: three vector scans
    // beat one byte loop on lines of ordinary length.
    const char* stop = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin)));
    if (!stop) stop = end;
    if (const void* cr = std::memchr(begin, '\r', size_t(stop - begin))) stop = static_cast<const char*>(cr);
    if (const void* eof = std::memchr(begin, kCtrlZ, size_t(stop - begin))) stop = static_cast<const char*>(eof);
    return stop;
#endif
}
}  // namespace

// A page in UTF-16 or UTF-32, converted to UTF-8 a read at a time.
struct LineReader::Decoder {
    static constexpr size_t kPivot = 1024;
    UConverter* From = nullptr;
    UConverter* To = nullptr;
    std::unique_ptr<char[]> Raw{new char[kChunk]};
    size_t RawPos = 0, RawLen = 0;
    bool RawEnd = false;
    UChar Pivot[kPivot];
    UChar* PivotSource = Pivot;
    UChar* PivotTarget = Pivot;

    ~Decoder() {
        if (From) ucnv_close(From);
        if (To) ucnv_close(To);
    }
};

namespace {
// The encoding a byte-order mark at the start of the bytes names, with the
// mark's length; none for UTF-8 (or no mark), whose bytes are read as they are.
struct Mark {
    const char* Encoding = nullptr;
    size_t Length = 0;
};
Mark ByteOrderMark(const char* bytes, size_t n) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // UTF-32LE first: its mark starts with the UTF-16LE one.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return {"UTF-32LE", 4};
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return {"UTF-32BE", 4};
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return {"UTF-16LE", 2};
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return {"UTF-16BE", 2};
    return {};
}
}  // namespace

LineReader::LineReader(const std::string& path, std::uint64_t max_bytes) {
    // A path holding a NUL byte names nothing: the system would read it only up to that byte.
    if (path.find('\0') != std::string::npos) return;
    // Opening never waits: a FIFO without a writer would block a plain open
    // for ever. Only a regular file is read, and it is the descriptor that is
    // asked, so a file swapped for something else after the scan cannot
    // slip through.
    m_fd = OpenPath(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        // A socket cannot be opened at all (ENXIO): like a FIFO, it is no page.
        if (!IsNoEntryError(errno) && errno != ENXIO) m_error = errno;
        return;
    }
    struct stat st;
    const bool stated = ::fstat(m_fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // Something other than a regular file is no page: nothing to report.
        if (!stated) m_error = errno;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_file_size = m_unread = std::uint64_t(st.st_size);
    // Told by the size alone, before a byte is read: a page too large to
    // check costs no memory and no time.
    if (m_file_size > max_bytes) {
        m_too_large = true;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (!t_buffer.Busy) {
        if (!t_buffer.Data) t_buffer.Data.reset(new char[kChunk]);
        t_buffer.Busy = m_borrowed = true;
        m_buffer = t_buffer.Data.get();
    } else {
        m_own_buffer.reset(new char[kChunk]);
        m_buffer = m_own_buffer.get();
    }
}

LineReader::~LineReader() {
    if (m_fd >= 0) ::close(m_fd);
    if (m_borrowed) t_buffer.Busy = false;
}

size_t LineReader::ReadRaw(char* into, size_t size) {
    ssize_t got;
    do {
        got = ::read(m_fd, into, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_failed = true;
        m_error = errno;
        return 0;
    }
    m_unread -= std::min(m_unread, std::uint64_t(got));
    return size_t(got);
}

bool LineReader::Fill() {
    if (m_eof || m_fd < 0) return false;
    if (m_decoder) return FillDecoded();
    m_pos = 0;
    m_len = ReadRaw(m_buffer, kChunk);
    if (!m_started) {
        m_started = true;
        const Mark mark = ByteOrderMark(m_buffer, m_len);
        if (mark.Encoding) {
            auto decoder = std::make_unique<Decoder>();
            UErrorCode status = U_ZERO_ERROR;
            decoder->From = ucnv_open(mark.Encoding, &status);
            decoder->To = ucnv_open("UTF-8", &status);
            if (U_SUCCESS(status)) {
                std::memcpy(decoder->Raw.get(), m_buffer + mark.Length, m_len - mark.Length);
                decoder->RawLen = m_len - mark.Length;
                m_decoder = std::move(decoder);
                return FillDecoded();
            }
        }
    }
    if (m_len == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

bool LineReader::FillDecoded() {
    Decoder& d = *m_decoder;
    m_pos = m_len = 0;
    while (m_len == 0) {
        if (d.RawPos == d.RawLen && !d.RawEnd) {
            d.RawPos = 0;
            d.RawLen = ReadRaw(d.Raw.get(), kChunk);
            d.RawEnd = d.RawLen == 0;
        }
        char* target = m_buffer;
        const char* source = d.Raw.get() + d.RawPos;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_convertEx(d.To, d.From, &target, m_buffer + kChunk, &source, d.Raw.get() + d.RawLen, d.Pivot,
                       &d.PivotSource, &d.PivotTarget, d.Pivot + Decoder::kPivot, false, d.RawEnd, &status);
        d.RawPos = size_t(source - d.Raw.get());
        m_len = size_t(target - m_buffer);
        // A full buffer leaves the rest for the next read; anything else with no text is the end.
        if (status == U_BUFFER_OVERFLOW_ERROR) continue;
        if (U_FAILURE(status)) {
            m_failed = true;
            m_error = EILSEQ;
        }
        if (m_len == 0 && (d.RawEnd || m_failed)) {
            m_eof = true;
            return false;
        }
    }
    return true;
}

bool LineReader::Next(std::string& line) {
    std::string_view view;
    const bool got = NextView(view);
    line.assign(view);
    return got;
}

bool LineReader::NextView(std::string_view& line) {
    line = {};
    if (m_fd < 0 || (m_eof && m_pos >= m_len)) return false;
    bool got_any = false;
    bool spanning = false;  // the line so far is in m_spanning, not in the buffer
    for (;;) {
        if (m_pos >= m_len && !Fill()) {
            if (spanning) line = m_spanning;
            return got_any;
        }
        const char* begin = m_buffer + m_pos;
        const char* end = m_buffer + m_len;
        const char* stop = FindLineEnd(begin, end);
        if (stop == end || spanning) {
            // The line goes on in the next read (or began in the last one): it is gathered in a copy.
            if (!spanning) m_spanning.clear();
            spanning = true;
            // A long line gets room for the rest of the file at once: the room
            // it never fills is never touched, and a line of a whole page is
            // not copied from buffer to ever larger buffer. A file that grows
            // while it is read (or a decoded one) falls back on doubling.
            const size_t needed = m_spanning.size() + size_t(stop - begin);
            if (needed > m_spanning.capacity())
                m_spanning.reserve(std::max(needed + size_t(m_unread), 2 * m_spanning.capacity()));
            m_spanning.append(begin, stop);
            line = m_spanning;
        } else {
            line = std::string_view(begin, size_t(stop - begin));
        }
        got_any = true;
        m_pos += size_t(stop - begin);
        if (stop == end) continue;
        const char c = *stop;
        ++m_pos;
        if (c == kCtrlZ) {
            // Ctrl-Z is the end of the file: whatever follows is never read.
            m_eof = true;
            m_pos = m_len = 0;
            // A Ctrl-Z right at the start of a line ends the file without a further line.
            return !line.empty();
        }
        if (c == '\r') {
            // A CR at the end of a read: the LF that may follow comes with the
            // next one, which would overwrite the buffer the line views.
            if (m_pos >= m_len && !spanning) {
                m_spanning.assign(line);
                line = m_spanning;
            }
            if (m_pos >= m_len) Fill();
            if (m_pos < m_len && m_buffer[m_pos] == '\n') ++m_pos;
        }
        return true;
    }
}

}  // namespace lm
