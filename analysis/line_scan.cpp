#include "analysis/line_scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lm {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The line as a table sees it: the line without the tags of the table cut out
// before it. Positions stay those of the line.
class LineWithoutCuts {
public:
    // `last_close` is the last ">" of the line, npos when it has none.
    LineWithoutCuts(std::string_view line, size_t last_close, const std::vector<TagCut>& cuts)
        : m_line(line), m_last_close(last_close), m_cuts(cuts) {}

    // The last ">" that no cut took; npos when none is left.
    size_t LastClose() const {
        size_t close = m_last_close;
        for (size_t k = m_cuts.size(); k-- > 0 && close != std::string_view::npos;) {
            const TagSpan& cut = m_cuts[k].Span;
            if (close > cut.End) break;
            if (close < cut.Begin) continue;
            const void* before = memrchr(m_line.data(), '>', cut.Begin);
            close = before ? size_t(static_cast<const char*>(before) - m_line.data()) : std::string_view::npos;
        }
        return close;
    }
    // Whether position `at` lies inside a cut; `next` is a cut index that only grows
    // as the positions asked grow, left at the first cut that ends at or after `at`.
    bool InCut(size_t at, size_t& next) const {
        while (next < m_cuts.size() && m_cuts[next].Span.End < at) ++next;
        return next < m_cuts.size() && m_cuts[next].Span.Begin <= at;
    }
    // Whether a cut begins after `begin` and at or before `end`.
    bool CutWithin(size_t begin, size_t end, size_t next) const {
        for (; next < m_cuts.size(); ++next) {
            const TagSpan& cut = m_cuts[next].Span;
            if (cut.Begin > end) return false;
            if (cut.Begin > begin) return true;
        }
        return false;
    }
    // Whether the kept text from `from` up to `at` ends in "<" and a few
    // letters, which cutting out a tag at `at` could join with what follows
    // into a new tag. Kept text before `from` ended in no such thing when the
    // cut there was made, and more letters cannot make it one. `next` is as for InCut(at).
    bool TailMayOpenTag(size_t from, size_t at, size_t next) const {
        size_t letters = 0;
        for (size_t k = at; k > from;) {
            if (next > 0 && next - 1 < m_cuts.size() && m_cuts[next - 1].Span.End == k - 1) {
                k = m_cuts[--next].Span.Begin;  // a tag cut before is no part of the kept text
                continue;
            }
            const char c = m_line[--k];
            if (c == '<') return true;
            if (!IsAsciiLetter(c) || ++letters >= kLongestTagName) return false;
        }
        return false;
    }

    static constexpr size_t kLongestTagName = 8;  // "BGSOUND" and more

private:
    std::string_view m_line;
    size_t m_last_close;
    const std::vector<TagCut>& m_cuts;
};

}  // namespace

TagTable::TagTable(std::vector<std::string_view> open_tags) : m_open_tags(std::move(open_tags)) {
    for (const std::string_view tag : m_open_tags) {
        const auto c = static_cast<unsigned char>(tag[1]);
        m_starts[c] = m_starts[c | 0x20] = true;
        m_longest = std::max(m_longest, tag.size());
    }
}

void ScanLine(std::string_view text, LineScan& scan) {
    scan.Opens.clear();
    scan.Closes.clear();
    scan.LastClose = std::string_view::npos;
    scan.Hash = scan.Dot = false;
    scan.Complete = text.size() < LineScan::kNoClose;
    if (!scan.Complete) return;
    // A line of a whole page holds millions of "<": counted first, they get
    // their room at once rather than being copied as the lists grow.
    constexpr size_t kLongLine = 1 << 20;
    if (text.size() > kLongLine) {
        const size_t opens = size_t(std::count(text.begin(), text.end(), '<'));
        scan.Opens.reserve(opens);
        scan.Closes.reserve(opens);
    }
    size_t waiting = 0;  // the last opens, whose ">" is still to come
    // The "<" and ">" among sixteen bytes from `base`, in the order they stand.
    const auto take = [&](unsigned lt_bits, unsigned gt_bits, size_t base) {
        for (unsigned both = lt_bits | gt_bits; both; both &= both - 1) {
            const unsigned bit = unsigned(__builtin_ctz(both));
            const size_t at = base + bit;
            if ((lt_bits >> bit) & 1) {
                scan.Opens.push_back(LinePos(at));
                scan.Closes.push_back(LineScan::kNoClose);
                ++waiting;
                continue;
            }
            for (size_t k = scan.Closes.size() - waiting; k < scan.Closes.size(); ++k) scan.Closes[k] = LinePos(at);
            waiting = 0;
            scan.LastClose = at;
        }
    };
    const size_t n = text.size();
    unsigned hash_any = 0, dot_any = 0;
#if defined(__SSE2__)
    for (size_t base = 0; base < n; base += 16) {
        __m128i v;
        if (n - base >= 16) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base));
        } else {
            // The last bytes, padded with zeros, which match nothing looked for.
            alignas(16) char tail[16] = {};
            std::memcpy(tail, text.data() + base, n - base);
            v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
        }
        const unsigned lt = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
        const unsigned gt = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('>'))));
        hash_any |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('#'))));
        dot_any |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))));
        if (lt | gt) take(lt, gt, base);
    }
#else
    for (size_t at = 0; at < n; ++at) {
        const char b = text[at];
        hash_any |= b == '#';
        dot_any |= b == '.';
        if (b == '<' || b == '>') take(b == '<', b == '>', at);
    }
#endif
    scan.Hash = hash_any != 0;
    scan.Dot = dot_any != 0;
}

bool PlanTags(std::string_view line, const LineScan& scan, const std::vector<TagCut>& taken, const TagTable& table,
              std::vector<TagCut>& out) {
    out.clear();
    // No more tags than "<": room the plan does not fill is never touched.
    if (out.capacity() < scan.Opens.size()) out.reserve(scan.Opens.size());
    const LineWithoutCuts kept(line, scan.LastClose, taken);
    const size_t last_close = kept.LastClose();
    if (last_close == std::string_view::npos) return true;
    size_t from = 0;  // the kept text after the last cut of this table starts here
    size_t next_cut = 0;
    for (size_t k = 0; k < scan.Opens.size(); ++k) {
        const size_t lt = scan.Opens[k];
        if (lt >= last_close) break;
        if (lt < from || kept.InCut(lt, next_cut)) continue;
        const size_t row = table.RowAt(line, lt);
        if (row == TagTable::npos) continue;
        const size_t close = scan.Closes[k];
        if (kept.CutWithin(lt, close, next_cut) || kept.TailMayOpenTag(from, lt, next_cut)) return false;
        out.push_back({LinePos(row), {LinePos(lt), LinePos(close)}});
        from = close + 1;
    }
    return true;
}

void CutTags(std::string& line, const TagTable& table, std::string& kept, std::string& joint,
             const std::function<void(size_t row, std::string_view tag)>& take) {
    const std::string_view in = line;
    const size_t last_close = in.rfind('>');
    if (last_close == std::string_view::npos) return;
    const size_t longest = table.Longest();
    kept.clear();
    // The line is `kept` followed by `in` from i on. The text before each tag
    // moves to `kept` and the tag is skipped; a cut can join the end of the
    // kept text and the rest into a new tag, so the last characters kept are
    // looked at again after each cut.
    size_t i = 0;
    bool after_cut = false;
    while (i <= last_close) {
        size_t row = TagTable::npos;
        std::string_view text;
        size_t close = 0;
        if (after_cut && !kept.empty()) {
            // A tag that starts in the kept text runs on past the cut; its part
            // there is a "<" and letters, so its ">" lies in the rest.
            const size_t tail = std::min(kept.size(), longest - 1);
            joint.assign(kept, kept.size() - tail, tail);
            joint.append(in.substr(i, longest));
            size_t k = 0;
            for (; k < tail && row == TagTable::npos; ++k)
                if (joint[k] == '<') row = table.RowAt(joint, k);
            if (row != TagTable::npos) {
                const size_t begin = kept.size() - tail + (k - 1);
                close = in.find('>', i);
                joint.assign(kept, begin);
                joint.append(in.substr(i, close - i + 1));
                text = joint;
                kept.resize(begin);
            }
        }
        after_cut = false;
        if (row == TagTable::npos) {
            size_t lt = in.find('<', i);
            for (; lt != std::string_view::npos && lt < last_close; lt = in.find('<', lt + 1))
                if ((row = table.RowAt(in, lt)) != TagTable::npos) break;
            if (row == TagTable::npos) break;
            close = in.find('>', lt);
            kept.append(in.substr(i, lt - i));
            text = in.substr(lt, close - lt + 1);
        }
        take(row, text);
        i = close + 1;
        after_cut = true;
    }
    if (i == 0) return;  // no tag: the line stays as it is
    kept.append(in.substr(std::min(i, in.size())));
    line.swap(kept);
}

}  // namespace lm
