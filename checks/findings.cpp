/*
 * Implements the compact finding store and the per-kind lookups from the kind table. Room and
 * AddRecord write each finding as one byte record into blocks that are only ever appended to. m_at
 * keeps a 64-bit place per finding: the block index and offset, above the kind and style-sheet
 * bits. Decode reads a record back for operator[] and the *At accessors. Append and Kept copy
 * records through CopyFrom with shifted path indices, while SortEntriesFrom reorders only the
 * places.
 */
#include "checks/findings.h"

#include <algorithm>

#include "checks/finding_kinds.h"
#include "platform/collate.h"
#include "platform/files.h"

namespace lm {

namespace {

size_t VarintSize(std::uint64_t value) {
    size_t size = 1;
    for (; value >= 0x80; value >>= 7) ++size;
    return size;
}

// Little-endian base 128: the low seven bits come first, and the high bit is set on every byte but
// the last, so 300 becomes 0xAC, 0x02 and VarintSize(300) is 2.
char* PutVarint(char* out, std::uint64_t value) {
    while (value >= 0x80) {
        *out++ = char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *out++ = char(value);
    return out;
}


// Moves `p` past the varint, so successive calls walk a record field by field; 0xAC, 0x02 gives 44
// + 2·128 = 300.
std::uint64_t TakeVarint(const char*& p) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
}

}  // namespace

std::string_view FindingKindName(FindingKind kind) { return RowOf(kind).Name; }

bool IsFault(FindingKind kind) { return RowOf(kind).Fault; }

bool IsExternalKind(FindingKind kind) { return RowOf(kind).External; }

// Paths are joined into one string, and each index keeps only its end offset: adding 'a/x.html'
// then 'b.css' stores ends 8 and 13, and PathAt(1) takes the 5 bytes from offset 8.
std::uint32_t FindingList::AddPath(std::string_view path) {
    m_paths.append(path);
    m_path_ends.push_back(m_paths.size());
    return std::uint32_t(m_path_ends.size() - 1);
}

std::string_view FindingList::PathAt(std::uint32_t index) const {
    const size_t begin = index == 0 ? 0 : size_t(m_path_ends[index - 1]);
    return std::string_view(m_paths).substr(begin, size_t(m_path_ends[index]) - begin);
}

void FindingList::Add(FindingKind kind, std::uint32_t path, LineNumber line, std::string_view entry,
                      std::string_view target, bool in_style_sheet) {
    // An even code means the target's bytes follow the entry. An odd code means the target is
    // rebuilt from the page's folder part and the first code/2 bytes of the entry. With folder
    // part F, target F + 'img/x.png' and entry 'img/x.png?v=2', the code is 19 and no target bytes
    // are stored. An empty target, or a finding without a path, stays even.
    std::uint64_t target_code = 2 * std::uint64_t(target.size());
    std::string_view own_target = target;
    if (!target.empty() && path != kNoPath) {
        // Most targets are the page's folder followed by the entry's file part: those are not kept twice.
        const std::string_view folder = FolderPart(PathAt(path));
        const std::string_view rest = target.substr(std::min(folder.size(), target.size()));
        if (target.starts_with(folder) && entry.starts_with(rest)) {
            target_code = 2 * std::uint64_t(rest.size()) + 1;
            own_target = {};
        }
    }
    AddRecord(std::uint64_t(kind) | (in_style_sheet ? kStyleSheetBit : 0), path, line, entry, target_code, own_target);
}

char* FindingList::Room(size_t size, std::uint64_t& at) {
    if (m_blocks.empty() || m_block_used + size > m_block_size) {
        // Blocks grow, so a list of a few findings stays small; a record larger than a block has one of its own.
        m_block_size = std::max(size, m_blocks.empty() ? kFirstBlock : std::min(2 * m_block_size, kLargestBlock));
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_block_size));
        m_block_used = 0;
    }
    // AddRecord shifts this place up by kAtShift, which leaves 36 bits for the block index.
    at = std::uint64_t(m_blocks.size() - 1) << kOffsetBits | m_block_used;
    char* room = m_blocks.back().get() + m_block_used;
    m_block_used += size;
    return room;
}

const char* FindingList::RecordAt(std::uint64_t at) const {
    at >>= kAtShift;
    return m_blocks[size_t(at >> kOffsetBits)].get() + (at & ((std::uint64_t(1) << kOffsetBits) - 1));
}

void FindingList::AddRecord(std::uint64_t kind_bits, std::uint32_t path, LineNumber line, std::string_view entry,
                            std::uint64_t target_code, std::string_view own_target) {
    const std::uint64_t path_code = std::uint64_t(path) + 1;  // kNoPath as 0
    const size_t size = VarintSize(path_code) + VarintSize(std::uint64_t(line)) + VarintSize(entry.size()) +
                        VarintSize(target_code) + entry.size() + own_target.size();
    std::uint64_t at = 0;
    char* p = Room(size, at);
    p = PutVarint(p, path_code);
    p = PutVarint(p, std::uint64_t(line));
    p = PutVarint(p, entry.size());
    p = PutVarint(p, target_code);
    p = std::copy(entry.begin(), entry.end(), p);
    std::copy(own_target.begin(), own_target.end(), p);
    m_at.push_back(at << kAtShift | kind_bits);
}

FindingList::Record FindingList::Decode(size_t i) const {
    const char* p = RecordAt(m_at[i]);
    Record r;
    r.Path = std::uint32_t(TakeVarint(p) - 1);
    r.Line = LineNumber(TakeVarint(p));
    const size_t entry_size = size_t(TakeVarint(p));
    r.TargetCode = TakeVarint(p);
    r.Entry = std::string_view(p, entry_size);
    if ((r.TargetCode & 1) == 0) r.OwnTarget = std::string_view(p + entry_size, size_t(r.TargetCode / 2));
    return r;
}

Finding FindingList::operator[](size_t i) const {
    const Record r = Decode(i);
    Finding f;
    f.Kind = KindAt(i);
    f.Page = r.Path == kNoPath ? r.Entry : PathAt(r.Path);
    f.Line = r.Line;
    f.Entry = r.Entry;
    // The inverse of the odd code from Add: code 19 with entry 'img/x.png?v=2' yields the folder
    // part plus 'img/x.png'.
    if (r.TargetCode & 1) {
        f.Target = FolderPart(f.Page);
        f.Target.append(r.Entry.substr(0, size_t(r.TargetCode / 2)));
    } else {
        f.Target = r.OwnTarget;
    }
    return f;
}

std::uint32_t FindingList::PathIndexAt(size_t i) const { return Decode(i).Path; }

std::string_view FindingList::PageAt(size_t i) const {
    const Record r = Decode(i);
    return r.Path == kNoPath ? r.Entry : PathAt(r.Path);
}

std::string_view FindingList::EntryAt(size_t i) const { return Decode(i).Entry; }

LineNumber FindingList::LineAt(size_t i) const { return Decode(i).Line; }

void FindingList::SortEntriesFrom(size_t first) {
    const auto begin = m_at.begin() + long(first);
    const auto entry = [this](std::uint64_t at) {
        const char* p = RecordAt(at);
        TakeVarint(p);
        TakeVarint(p);
        const size_t size = size_t(TakeVarint(p));
        TakeVarint(p);
        return std::string_view(p, size);
    };
    // Records are placed in the order they came, so equal entries keep that
    // order without the buffer a stable sort would take, and of those the
    // first one in the page stays.
    std::sort(begin, m_at.end(), [&](std::uint64_t a, std::uint64_t b) {
        const int order = CompareTextLocale(entry(a), entry(b));
        // Places grow in the order records were added, since blocks are appended and offsets rise
        // within each block. Ties therefore go to the earlier record, and unique below keeps it.
        return order < 0 || (order == 0 && a < b);
    });
    // Only places are removed; the bytes of the dropped records stay in their blocks until Clear.
    m_at.erase(std::unique(begin, m_at.end(),
                           [&](std::uint64_t a, std::uint64_t b) { return CompareTextLocale(entry(a), entry(b)) == 0; }),
               m_at.end());
}

void FindingList::CopyFrom(const FindingList& from, size_t i, std::uint32_t path_shift) {
    const Record r = from.Decode(i);
    // Kind bits and the target code are copied unchanged; an odd code stays valid because the
    // shifted index names the same page path.
    AddRecord(from.m_at[i] & (kKindMask | kStyleSheetBit), r.Path == kNoPath ? kNoPath : r.Path + path_shift, r.Line,
              r.Entry, r.TargetCode, r.OwnTarget);
}

void FindingList::Append(FindingList&& other) {
    if (m_at.empty() && m_paths.empty()) {
        *this = std::move(other);
        return;
    }
    // Our path count becomes the shift, so the other list's index k becomes path_shift + k; a path
    // held by both lists is stored twice.
    const auto path_shift = std::uint32_t(m_path_ends.size());
    for (std::uint32_t k = 0; k < other.m_path_ends.size(); ++k) AddPath(other.PathAt(k));
    for (size_t i = 0; i < other.size(); ++i) CopyFrom(other, i, path_shift);
    other = FindingList();  // its room goes too: a page of many findings is not held twice
}

void FindingList::Clear() {
    m_at.clear();
    m_blocks.clear();
    m_block_size = 0;
    m_block_used = 0;
    m_paths.clear();
    m_path_ends.clear();
}

}  // namespace lm
