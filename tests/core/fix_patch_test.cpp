/*
 * Tests the page-fixing steps. ApplyEntryEdits rewrites link entries from a given line of a page
 * onward and leaves every other byte alone. UnifiedDiff renders a before and after pair as a
 * patch. WritePageIfUnchanged writes only when the file on disk still holds what was read earlier.
 * FileError builds its message from a task, a path and an errno value. The cases pin down line
 * endings (CR LF and lone CR), quoting styles, and which attribute values count as addresses.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "checks/fix_patch.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// Each case gives a page, a list of edits, the expected page and the expected count of applied
// edits. Each edit is a line number, an old entry and a new entry.
TEST(FixPatch, EditsKeepEveryOtherByte) {
    struct Case {
        const char* Name;
        std::string Before;
        std::vector<EntryEdit> Edits;
        std::string After;
        // Counts edits, not replacements: the Markdown case changes two places and still expects
        // 1. Zero means nothing matched.
        size_t Applied;
    };
    const std::vector<Case> cases = {
        {"LF, double quotes",
         "<p>\n<a href=\"Guide.html\">Guide.html</a>\n",
         {{2, "Guide.html", "guide.html"}},
         "<p>\n<a href=\"guide.html\">Guide.html</a>\n",
         1},
        {"CR LF, single quotes kept",
         "<p>\r\n<a href='a.htm'>x</a>\r\n",
         {{2, "a.htm", "a.html"}},
         "<p>\r\n<a href='a.html'>x</a>\r\n",
         1},
        {"CR alone ends a line",
         "<p>\r<img src=x.jpg>\r<img src=x.jpg>\r",
         {{3, "x.jpg", "x.jpeg"}},
         "<p>\r<img src=x.jpg>\r<img src=x.jpeg>\r",
         1},
        {"windows-1251 bytes around",
         "\xcf\xf0\xe8\xe2\xe5\xf2 <a href=\"\xe0.htm\">\xe0</a>\n",
         {{1, "\xe0.htm", "\xe0.html"}},
         "\xcf\xf0\xe8\xe2\xe5\xf2 <a href=\"\xe0.html\">\xe0</a>\n",
         1},
        {"a part of a longer value is left",
         "<a href=\"xa.htm\"> <a href=\"a.htm#top\">\n",
         {{1, "a.htm", "b.htm"}},
         "<a href=\"xa.htm\"> <a href=\"a.htm#top\">\n",
         0},
        {"Markdown link",
         "[Guide](Guide.md) and (Guide.md)\n",
         {{1, "Guide.md", "guide.md"}},
         "[Guide](guide.md) and (guide.md)\n",
         1},
        {"a later line: as a quoted address attribute only",
         "<a href=\"a.htm\">\n<a HREF = 'a.htm'>a.htm</a> <img src=\"a.htm\" title=\"a.htm\" data-src=\"a.htm\">\n"
         "<form action=\"a.htm\">\n",
         {{1, "a.htm", "a.html"}},
         "<a href=\"a.html\">\n<a HREF = 'a.html'>a.htm</a> <img src=\"a.html\" title=\"a.htm\" data-src=\"a.htm\">\n"
         "<form action=\"a.html\">\n",
         1},
        {"the tag's line names an attribute further down",
         "<link rel=\"search\"\n      href=\"a.htm\"/>\n",
         {{1, "a.htm", "a.html"}},
         "<link rel=\"search\"\n      href=\"a.html\"/>\n",
         1},
        {"an earlier line is left",
         "<a href=\"a.htm\">\n<a href=\"a.htm\">\n",
         {{2, "a.htm", "a.html"}},
         "<a href=\"a.htm\">\n<a href=\"a.html\">\n",
         1},
        {"a line past the end", "<a href=\"a.htm\">", {{5, "a.htm", "a.html"}}, "<a href=\"a.htm\">", 0},
    };
    for (const Case& c : cases) {
        // Starts at 99 so that a call which never sets the count fails the check.
        size_t applied = 99;
        EXPECT_EQ(ApplyEntryEdits(c.Before, c.Edits, &applied), c.After) << c.Name;
        EXPECT_EQ(applied, c.Applied) << c.Name;
    }
}

TEST(FixPatch, UnifiedDiff) {
    const std::string before = "1\n2\n3\n4\n5\r\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15";
    std::string after = before;
    // Replaces only the "5", so the changed line keeps its CR LF.
    after.replace(after.find("5\r"), 1, "five");
    after.replace(after.find("15"), 2, "fifteen");
    EXPECT_EQ(UnifiedDiff(before, after, "site/a.html"),
              "--- a/site/a.html\n+++ b/site/a.html\n"
              "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\r\n+five\r\n 6\n 7\n 8\n"
              "@@ -12,4 +12,4 @@\n 12\n 13\n 14\n-15\n\\ No newline at end of file\n"
              "+fifteen\n\\ No newline at end of file\n");
    // Identical texts give an empty string, not bare headers.
    EXPECT_EQ(UnifiedDiff(before, before, "site/a.html"), "");
    // Lines ended by CR alone are one line of the diff, kept whole.
    EXPECT_EQ(UnifiedDiff("a\rb\r", "a\rc\r", "p"),
              "--- a/p\n+++ b/p\n@@ -1,1 +1,1 @@\n-a\rb\r\n"
              "\\ No newline at end of file\n+a\rc\r\n"
              "\\ No newline at end of file\n");
}

// The page on disk reads "a.htm" but the caller says it read "old.htm", so the write must be
// refused and the file kept as it was.
TEST(FixPatch, AChangedPageIsLeftAlone) {
    test::TempSite site;
    const std::string page = site.Write("a.html", "<a href=\"a.htm\">\r\n");
    site.Symlink("a.html", "link.html");
    std::optional<FileError> error;
    EXPECT_EQ(WritePageIfUnchanged(page, "<a href=\"old.htm\">\r\n", "x", &error), PageWrite::ChangedSinceRead);
    std::string now;
    ASSERT_TRUE(ReadRawFile(page, now));
    EXPECT_EQ(now, "<a href=\"a.htm\">\r\n");
    // Written through the link: the link stays, the file it points to changes.
    EXPECT_EQ(WritePageIfUnchanged(site.Path("link.html"), now, "<a href=\"a.html\">\r\n", &error), PageWrite::Written)
        << (error ? error->what() : "");
    ASSERT_TRUE(ReadRawFile(page, now));
    EXPECT_EQ(now, "<a href=\"a.html\">\r\n");
    // The write went to the link's target and did not replace the link with a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(site.Path("link.html")));
}

// A page that could not be written says so in the technical text of its
// error, the way a failed save of the settings or a report does.
TEST(FixPatch, APageWriteErrorNamesItsTask) {
    // The message is the task's phrase, the quoted path, then the generic category text for the
    // errno value.
    const FileError error(FileTask::SavePage, "a.html", EACCES);
    EXPECT_EQ(std::string(error.what()), "save page \"a.html\": " + std::generic_category().message(EACCES));
}

}  // namespace
}  // namespace lm
