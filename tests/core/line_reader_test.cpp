// Line splitting of the reader, with and without copies, around the edges of
// its reads: a line may span reads, and a CR may end one read with its LF in the next.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"
#include "support/temp_site.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

// The rules written out plainly: CR LF, LF or CR end a line, Ctrl-Z ends the
// text, a break at the very end adds no line.
Lines SplitLiterally(std::string_view text) {
    if (const size_t z = text.find('\x1A'); z != std::string_view::npos) text = text.substr(0, z);
    Lines lines;
    std::string line;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

TEST(LineReader, ViewsAndCopiesSplitAlikeAcrossReads) {
    constexpr size_t kRead = 64 * 1024;
    const auto filler = [](size_t n) { return std::string(n, 'x'); };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"line ends right at a read's end", filler(kRead - 1) + "\nnext\n"},
        {"CR ends a read, LF starts the next", filler(kRead - 1) + "\r\nnext"},
        {"CR ends a read, no LF follows", filler(kRead - 1) + "\rnext\r"},
        {"line spans two reads", "a\n" + filler(kRead) + "\nb"},
        {"line spans three reads", filler(3 * kRead + 5) + "\r\n\r\nend"},
        {"Ctrl-Z after a spanning line", filler(kRead + 3) + "\x1A" "after\n"},
        {"Ctrl-Z at a line start", "one\n\x1A" "two"},
        {"empty lines and every break", "\n\r\n\ra\rb\nc\r\n"},
        {"no break at the end", "only"},
        {"empty file", ""},
    };
    test::TempSite site;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site.Write("page.htm", c.text);
        Lines copies, views;
        {
            LineReader reader(site.Path("page.htm"));
            std::string line;
            while (reader.Next(line)) copies.push_back(line);
            EXPECT_FALSE(reader.Failed());
        }
        {
            LineReader reader(site.Path("page.htm"));
            std::string_view line;
            while (reader.NextView(line)) views.emplace_back(line);
        }
        EXPECT_EQ(copies, SplitLiterally(c.text));
        EXPECT_EQ(views, copies);
    }
}

}  // namespace
}  // namespace lm
