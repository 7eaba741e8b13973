#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

LineReader::LineReader(const std::string& path) {
    // A path holding a NUL byte names nothing: the system would read it only up to that byte.
    if (path.find('\0') != std::string::npos) return;
    // Opening never waits: a FIFO without a writer would block a plain open
    // for ever. Only a regular file is read, and it is the descriptor that is
    // asked, so a file swapped for something else after the scan cannot
    // slip through.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) return;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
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

bool LineReader::Fill() {
    if (m_eof || m_fd < 0) return false;
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer, kChunk);
    } while (got < 0 && errno == EINTR);
    m_pos = 0;
    m_len = got > 0 ? size_t(got) : 0;
    if (got <= 0) {
        if (got < 0) m_failed = true;
        m_eof = true;
        return false;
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
