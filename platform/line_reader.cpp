#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

namespace lm {

namespace {
constexpr size_t kChunk = 64 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

LineReader::LineReader(const std::string& path) {
    m_file = std::fopen(path.c_str(), "rb");
    if (m_file) m_buffer.reset(new char[kChunk]);
}

LineReader::~LineReader() {
    if (m_file) std::fclose(m_file);
}

bool LineReader::Fill() {
    if (m_eof || !m_file) return false;
    m_len = std::fread(m_buffer.get(), 1, kChunk, m_file);
    m_pos = 0;
    if (m_len == 0) {
        if (std::ferror(m_file)) m_failed = true;
        m_eof = true;
        return false;
    }
    return true;
}

bool LineReader::Next(std::string& line) {
    line.clear();
    if (!m_file || (m_eof && m_pos >= m_len)) return false;
    bool got_any = false;
    for (;;) {
        if (m_pos >= m_len && !Fill()) return got_any;
        const char* begin = m_buffer.get() + m_pos;
        const char* end = m_buffer.get() + m_len;
        // The first LF, then the first CR or Ctrl-Z before it: three vector scans
        // beat one byte loop on lines of ordinary length.
        const char* stop = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin)));
        if (!stop) stop = end;
        if (const void* cr = std::memchr(begin, '\r', size_t(stop - begin))) stop = static_cast<const char*>(cr);
        if (const void* eof = std::memchr(begin, kCtrlZ, size_t(stop - begin))) stop = static_cast<const char*>(eof);
        line.append(begin, stop);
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
            if (m_pos >= m_len) Fill();
            if (m_pos < m_len && m_buffer[m_pos] == '\n') ++m_pos;
        }
        return true;
    }
}

}  // namespace lm
