#include "checks/findings.h"

#include <algorithm>

#include "platform/collate.h"
#include "platform/files.h"

namespace lm {

namespace {

void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += char(value & 0x7F | 0x80);
        value >>= 7;
    }
    out += char(value);
}

std::uint64_t TakeVarint(const char*& p) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
}

}  // namespace

std::string_view FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::MissingResource: return "missing-resource";
        case FindingKind::BrokenLink: return "broken-link";
        case FindingKind::BrokenAnchor: return "broken-anchor";
        case FindingKind::UnusedAnchor: return "unused-anchor";
        case FindingKind::UnreferencedFile: return "unreferenced-file";
        case FindingKind::UnjudgeableBase: return "unjudgeable-base";
        case FindingKind::YoWord: return "yo-word";
        case FindingKind::DoubtfulWord: return "doubtful-word";
        case FindingKind::Unreadable: return "unreadable";
        case FindingKind::ListedResource: return "loaded-resource";
        case FindingKind::ListedLink: return "link";
        case FindingKind::ListedAnchor: return "anchor";
    }
    return "";
}

bool IsFault(FindingKind kind) {
    return kind != FindingKind::ListedResource && kind != FindingKind::ListedLink &&
           kind != FindingKind::ListedAnchor;
}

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

void FindingList::AddRecord(std::uint64_t kind_bits, std::uint32_t path, LineNumber line, std::string_view entry,
                            std::uint64_t target_code, std::string_view own_target) {
    m_at.push_back(std::uint64_t(m_bytes.size()) << kAtShift | kind_bits);
    PutVarint(m_bytes, std::uint64_t(path) + 1);  // kNoPath as 0
    PutVarint(m_bytes, std::uint64_t(line));
    PutVarint(m_bytes, entry.size());
    PutVarint(m_bytes, target_code);
    m_bytes.append(entry);
    m_bytes.append(own_target);
}

FindingList::Record FindingList::Decode(size_t i) const {
    const char* p = m_bytes.data() + (m_at[i] >> kAtShift);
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
        const char* p = m_bytes.data() + (at >> kAtShift);
        TakeVarint(p);
        TakeVarint(p);
        const size_t size = size_t(TakeVarint(p));
        TakeVarint(p);
        return std::string_view(p, size);
    };
    // Of entries that compare equal, the first one in the page stays.
    std::stable_sort(begin, m_at.end(),
                     [&](std::uint64_t a, std::uint64_t b) { return LessTextLocale(entry(a), entry(b)); });
    m_at.erase(std::unique(begin, m_at.end(),
                           [&](std::uint64_t a, std::uint64_t b) { return CompareTextLocale(entry(a), entry(b)) == 0; }),
               m_at.end());
}

void FindingList::CopyFrom(const FindingList& from, size_t i, std::uint32_t path_shift) {
    const Record r = from.Decode(i);
    AddRecord(from.m_at[i] & (kKindMask | kStyleSheetBit), r.Path == kNoPath ? kNoPath : r.Path + path_shift, r.Line,
              r.Entry, r.TargetCode, r.OwnTarget);
}

void FindingList::Append(FindingList&& other) {
    if (m_at.empty() && m_paths.empty()) {
        *this = std::move(other);
        return;
    }
    const auto path_shift = std::uint32_t(m_path_ends.size());
    for (std::uint32_t k = 0; k < other.m_path_ends.size(); ++k) AddPath(other.PathAt(k));
    m_at.reserve(m_at.size() + other.size());
    for (size_t i = 0; i < other.size(); ++i) CopyFrom(other, i, path_shift);
    other = FindingList();  // its room goes too: a page of many findings is not held twice
}

void FindingList::Clear() {
    m_at.clear();
    m_bytes.clear();
    m_paths.clear();
    m_path_ends.clear();
}

}  // namespace lm
