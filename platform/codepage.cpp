/*
 * Converts Windows-1251 bytes to UTF-8 through a 128-entry table that is built once from ICU's
 * converter on first use. Both public functions share that table. ASCII bytes are copied
 * unchanged, and each high byte is replaced by its stored UTF-8 sequence.
 */
#include "platform/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>

namespace lm {

namespace {

// The UTF-8 form of each byte 128..255, asked of ICU's converter once; a
// byte-by-byte table lookup is far cheaper than running the converter per line.
class Windows1251Table {
public:
    Windows1251Table() {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open("windows-1251", &status);
        // Each high byte is converted on its own. If the converter failed to open, or a byte does
        // not convert, the entry keeps U+FFFD, stored as three bytes.
        for (int b = 0x80; b <= 0xFF; ++b) {
            UChar32 cp = 0xFFFD;
            if (U_SUCCESS(status)) {
                const char byte = char(b);
                UChar units[4];
                UErrorCode convert_status = U_ZERO_ERROR;
                const int32_t n = ucnv_toUChars(converter, units, 4, &byte, 1, &convert_status);
                // U16_GET reads the code point at index 0 and joins a surrogate pair if ICU
                // produced one.
                if (U_SUCCESS(convert_status) && n >= 1) U16_GET(units, 0, 0, n, cp);
            }
            Entry& entry = m_entries[size_t(b - 0x80)];
            int32_t len = 0;
            // Any code point fits in four UTF-8 bytes, so Bytes[4] cannot overflow; for example,
            // U+0410 becomes D0 90 with Length 2.
            U8_APPEND_UNSAFE(entry.Bytes, len, cp);
            entry.Length = uint8_t(len);
        }
        // ucnv_open may leave the converter null when it fails, hence the guard.
        if (converter) ucnv_close(converter);
    }

    void Append(std::string_view text, std::string& out) const {
        // Twice the input is only a hint: some entries are three bytes long, and append grows the
        // string further when needed.
        out.reserve(out.size() + text.size() * 2);
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                out.push_back(c);
            } else {
                const Entry& entry = m_entries[b - 0x80];
                out.append(reinterpret_cast<const char*>(entry.Bytes), entry.Length);
            }
        }
    }

private:
    struct Entry {
        uint8_t Bytes[4] = {};
        uint8_t Length = 0;
    };
    // Indexed by the byte value minus 0x80.
    std::array<Entry, 128> m_entries;
};

const Windows1251Table& Table() {
    static const Windows1251Table table;
    return table;
}

}  // namespace

// Appends to whatever `out` already holds; nothing is cleared.
void AppendWindows1251AsUtf8(std::string_view text, std::string& out) {
    Table().Append(text, out);
}

std::string Windows1251ToUtf8(std::string_view text) {
    std::string out;
    Table().Append(text, out);
    return out;
}

}  // namespace lm
