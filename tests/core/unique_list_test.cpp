#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/unique_list.h"

namespace lm {
namespace {

// What a list of the same additions should hold, worked out the plain way.
struct Expected {
    std::string all, kept, unfetched;  // line texts
    std::vector<LineNumber> all_lines, kept_lines;
};

// Keeps the entries that do not start with "x".
bool KeepNoX(std::string_view e) { return e[0] != 'x'; }

struct Addition {
    std::string value;
    LineNumber line;
    bool fetched;
};

// Entries of many lengths (those of over 70 bytes pass several steps of a
// small start width at once), some again with other lines and fetched states.
std::vector<Addition> Additions(int count) {
    std::vector<Addition> out;
    for (int i = 0; i < count; ++i) {
        std::string value = (i % 5 == 0 ? "x" : "e") + std::to_string(i);
        if (i % 17 == 3) value += std::string(70, char('a' + i % 26));
        out.push_back({value, LineNumber(i) + 1, i % 3 != 0});
        if (i % 4 == 1) out.push_back({out[size_t(i / 2)].value, LineNumber(i) + 1000, i % 7 == 0});
    }
    out.push_back({"", 5, true});  // empty: no entry
    return out;
}

Expected Reference(const std::vector<Addition>& additions) {
    std::vector<std::string> order;
    std::map<std::string, std::pair<LineNumber, bool>> first;  // line of the first addition, fetched by any
    for (const Addition& a : additions) {
        if (a.value.empty()) continue;
        auto [it, added] = first.try_emplace(a.value, a.line, a.fetched);
        if (added) order.push_back(a.value);
        else it->second.second = it->second.second || a.fetched;
    }
    Expected e;
    for (const std::string& v : order) {
        const auto [line, fetched] = first[v];
        e.all += v + "\r\n";
        e.all_lines.push_back(line);
        if (!KeepNoX(v)) continue;
        e.kept += v + "\r\n";
        e.kept_lines.push_back(line);
        if (!fetched) e.unfetched += v + "\r\n";
    }
    return e;
}

// Widths of the kept start down to one that the arena passes at every
// entry; each list is filled twice, as a reading fills it page after page,
// and 100,000 values go beyond the room it keeps between pages.
TEST(UniqueList, HoldsEachEntryOnceWhateverTheWidthOfItsStart) {
    const struct {
        unsigned bits;
        int count;
    } kCases[] = {{31, 300}, {31, 100000}, {16, 100000}, {4, 300}, {1, 300}};
    for (const auto& c : kCases) {
        SCOPED_TRACE("start bits " + std::to_string(c.bits) + ", " + std::to_string(c.count) + " values");
        const std::vector<Addition> additions = Additions(c.count);
        const Expected e = Reference(additions);
        UniqueList list(c.bits);
        for (int page = 0; page < 2; ++page) {
            for (const Addition& a : additions) list.Add(a.value, a.line, a.fetched);
            ASSERT_EQ(list.Size(), e.all_lines.size());
            EXPECT_EQ(list.JoinUnfetched(KeepNoX), e.unfetched);
            std::vector<LineNumber> lines;
            if (page == 0) {
                EXPECT_EQ(list.Take(KeepNoX, lines), e.kept);
                EXPECT_EQ(lines, e.kept_lines);
            } else {
                EXPECT_EQ(list.Take([](std::string_view) { return true; }, lines), e.all);
                EXPECT_EQ(lines, e.all_lines);
            }
            EXPECT_EQ(list.Size(), 0u);
        }
    }
}

}  // namespace
}  // namespace lm
