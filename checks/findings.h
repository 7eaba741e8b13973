#pragma once
// What the checks find, as values: one per entry of a report, in the report's
// order. The report's text lines are rendered from them (checks/report.h), and
// the front ends read them for structured output and for jumping to a page line.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_number.h"

namespace lm {

enum class FindingKind : std::uint8_t {
    MissingResource,   // a resource the page loads does not exist
    BrokenLink,        // a link leads to no file
    BrokenAnchor,      // the file a link leads to exists, the anchor it names does not
    UnusedAnchor,      // an anchor of the page that no link uses
    UnreferencedFile,  // a file of the site that nothing refers to
    UnjudgeableBase,   // the page's <base href> leads outside the site: its relative entries are not judged
    YoWord,            // a word written with "е" that must be written with "ё"
    DoubtfulWord,      // a word that may need its "ё"
    Unreadable,        // a folder or page that exists but could not be read
    PageTooLarge,      // a page larger than the limit on the page size, left unread
    // An http or https address of another site, asked over the network; the
    // finding's target is the text in the parentheses of its report line.
    BrokenExternal,      // no success status, no answer, or a redirect to another scheme
    RedirectedExternal,  // moved for good to another address: a note, no fault
    UncheckedExternal,   // the network phase ended before it came to the address: no fault
    // The page of an address was reached, the anchor the link names is not on it.
    BrokenExternalAnchor,
    // The entries of a page's link list: what it lists, not faults.
    ListedResource,  // a resource the page loads
    ListedLink,      // a link of the page
    ListedAnchor,    // an anchor the page declares (form names left out)
};

// "missing-resource", "broken-link", "broken-anchor", "unused-anchor",
// "unreferenced-file", "unjudgeable-base", "yo-word", "doubtful-word", "unreadable",
// "page-too-large", "broken-external", "redirected-external", "unchecked-external",
// "broken-external-anchor";
// "loaded-resource", "link", "anchor" for the entries of a link list.
std::string_view FindingKindName(FindingKind kind);

// Whether a finding of the kind is a fault found, rather than an entry a link
// list shows or a note (an address moved for good, one left unchecked).
bool IsFault(FindingKind kind);

// Whether a finding of the kind is about another site's address.
bool IsExternalKind(FindingKind kind);

// One finding as the front ends read it; the views live as long as the list it came from.
struct Finding {
    FindingKind Kind = FindingKind::BrokenLink;
    std::string_view Page;  // full path of the page (or style sheet); for an unreferenced file, that file; for an unreadable folder, the folder
    LineNumber Line = 0;    // 1-based line of the page where the entry first occurs; 0 when none
    std::string_view Entry; // the entry as the report line shows it, without its "- " or "+ "; the href of an unjudgeable base; why, for an unreadable one; the size in bytes, for a page too large
    std::string Target;     // full path a local entry resolves to; empty when it names none; what befell an external one
};

// The findings of a report, kept compact: a report may hold millions of them.
// Their paths are kept once each in a table; each finding keeps its line,
// entry and target in one record of bytes, and a target that is the folder
// of its page followed by the start of its entry, as most are, costs none.
// Records go into blocks that never move, and their places into a chunked
// list: a buffer that grows by moving would hold two copies for a moment.
class FindingList {
public:
    // What the findings of a path index of kNoPath name: their entry.
    static constexpr std::uint32_t kNoPath = UINT32_MAX;

    FindingList() = default;
    FindingList(const FindingList& other) : FindingList(other.Kept([](size_t) { return true; })) {}
    FindingList& operator=(const FindingList& other) { return *this = FindingList(other); }
    FindingList(FindingList&&) = default;
    FindingList& operator=(FindingList&&) = default;

    // Adds a path for findings to name; gives its index.
    std::uint32_t AddPath(std::string_view path);
    std::string_view PathAt(std::uint32_t index) const;

    // Adds a finding of the page, style sheet or folder at path index `path`.
    // `in_style_sheet` tells a missing resource of a style sheet from one of a page.
    void Add(FindingKind kind, std::uint32_t path, LineNumber line, std::string_view entry,
             std::string_view target = {}, bool in_style_sheet = false);

    size_t size() const { return m_at.size(); }
    bool empty() const { return m_at.empty(); }
    Finding operator[](size_t i) const;

    // The parts of finding i, as its report line needs them.
    FindingKind KindAt(size_t i) const { return FindingKind(m_at[i] & kKindMask); }
    bool InStyleSheetAt(size_t i) const { return (m_at[i] & kStyleSheetBit) != 0; }
    std::uint32_t PathIndexAt(size_t i) const;
    std::string_view PageAt(size_t i) const;
    std::string_view EntryAt(size_t i) const;
    LineNumber LineAt(size_t i) const;

    // Puts the findings from `first` on in the order of their entries: the
    // case-sensitive, locale-aware order, a finding whose entry equals an
    // earlier one dropped. Only their places change; their bytes stay.
    void SortEntriesFrom(size_t first);

    // Moves the findings of `other` to the end, with the paths they name.
    void Append(FindingList&& other);
    // The findings `keep` says yes to, in their order.
    template <class Keep>
    FindingList Kept(Keep&& keep) const {
        FindingList out;
        out.m_paths = m_paths;
        out.m_path_ends = m_path_ends;
        for (size_t i = 0; i < size(); ++i)
            if (keep(i)) out.CopyFrom(*this, i, 0);
        return out;
    }
    void Clear();

private:
    // Per finding: the place of its record (its block, then its offset in
    // the block), shifted past the kind and the style sheet bit.
    static constexpr std::uint64_t kKindMask = 0x7F, kStyleSheetBit = 0x80;
    static constexpr int kAtShift = 8;
    static constexpr int kOffsetBits = 20;
    static constexpr size_t kFirstBlock = size_t(1) << 12, kLargestBlock = size_t(1) << kOffsetBits;

    struct Record {
        std::uint32_t Path = kNoPath;
        LineNumber Line = 0;
        std::string_view Entry;
        std::uint64_t TargetCode = 0;  // size × 2, plus 1 when the target is the page's folder + the start of the entry
        std::string_view OwnTarget;    // the target's bytes when they are kept
    };
    Record Decode(size_t i) const;
    const char* RecordAt(std::uint64_t at) const;
    // Room for a record of `size` bytes; `at` becomes its place.
    char* Room(size_t size, std::uint64_t& at);
    void AddRecord(std::uint64_t kind_bits, std::uint32_t path, LineNumber line, std::string_view entry,
                   std::uint64_t target_code, std::string_view own_target);
    // Adds finding i of `from`, its path index moved by `path_shift`.
    void CopyFrom(const FindingList& from, size_t i, std::uint32_t path_shift);

    std::deque<std::uint64_t> m_at;
    // Per finding: path, line, entry size, target code (each a varint), entry, own target.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_block_size = 0;  // of the last block
    size_t m_block_used = 0;
    std::string m_paths;
    std::vector<std::uint64_t> m_path_ends;
};

}  // namespace lm
