#include "platform/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace lm {

bool IsGzipData(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

bool GunzipBytes(std::string_view gz, std::string& out, std::uint64_t max_bytes, std::string& fault, bool& too_large) {
    out.clear();
    fault.clear();
    too_large = false;
    z_stream z{};
    // 16 + 15: gzip framing alone, with the largest window.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        fault = "cannot start decompressing";
        return false;
    }
    const auto fail = [&](std::string why) {
        inflateEnd(&z);
        out.clear();
        fault = std::move(why);
        return false;
    };
    // The buffer doubles as the data comes, up to the bound and a byte that shows it passed.
    constexpr size_t kPiece = size_t(1) << 16;
    size_t got = 0;
    while (!gz.empty()) {
        const size_t in = std::min(gz.size(), size_t(UINT_MAX));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
        z.avail_in = uInt(in);
        int status = Z_OK;
        while (status == Z_OK && (z.avail_in > 0 || z.avail_out == 0)) {
            if (got == out.size()) {
                if (got > max_bytes) {
                    too_large = true;
                    return fail("");
                }
                const std::uint64_t grown = std::max<std::uint64_t>(2 * std::uint64_t(got), kPiece);
                // A new string of the exact size: growing one in place may double its room past the bound.
                std::string larger(size_t(std::min<std::uint64_t>(grown, max_bytes + 1)), '\0');
                std::memcpy(larger.data(), out.data(), got);
                out.swap(larger);
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data() + got);
            z.avail_out = uInt(out.size() - got);
            const uInt room = z.avail_out;
            status = inflate(&z, Z_NO_FLUSH);
            got += room - z.avail_out;
            if (status == Z_BUF_ERROR && z.avail_in > 0) status = Z_OK;  // only the output was full
        }
        gz.remove_prefix(in - z.avail_in);
        if (got > max_bytes) {
            too_large = true;
            return fail("");
        }
        if (status == Z_STREAM_END) {
            // Another member may follow, as `cat a.gz b.gz` makes; padding of zero bytes ends the data.
            if (gz.empty() || gz.find_first_not_of('\0') == std::string_view::npos) {
                inflateEnd(&z);
                out.resize(got);
                return true;
            }
            if (!IsGzipData(gz)) return fail("trailing garbage after the compressed data");
            inflateReset(&z);
            continue;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) return fail(z.msg ? z.msg : "damaged compressed data");
    }
    return fail("unexpected end of the compressed data");
}

}  // namespace lm
