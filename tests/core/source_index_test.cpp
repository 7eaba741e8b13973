/*
 * Tests SourceIndex, which traces an entry found in a built page back to the source file and line
 * that wrote it. AddText loads each source's text along with its project folder. Find then takes
 * the entry as the built page writes it and the page's key, and gives one SourcePlace or nothing.
 * SetSiteAddress lets full addresses and addresses under a base path resolve, and PageKey turns a
 * path into the key pages are known by. A place is given only when one place writes the entry or
 * the page's own source is that one place; otherwise the lookup gives none and the generated page
 * is kept.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/source_index.h"

namespace lm {
namespace {

// One lookup: the entry as a built page writes it, the page's key, and the
// place the index should give (none when it must keep the generated page).
struct FindCase {
    const char* Name;
    const char* Entry;
    const char* PageKey;
    std::optional<SourcePlace> Expected;
};

// Each case's Name is streamed with its check, so a failure shows which lookup went wrong.
void ExpectPlaces(const SourceIndex& index, const std::vector<FindCase>& cases) {
    for (const FindCase& c : cases) EXPECT_EQ(index.Find(c.Entry, c.PageKey), c.Expected) << c.Name;
}

TEST(SourceIndex, FindsTheOnePlaceThatWritesAnEntry) {
    SourceIndex index;
    index.AddText("/src/index.md",
                  "# Home\n"
                  "[Guide](Guide.md) and [setup](guide.md#instal).\n"
                  "![logo](img/logo.jpg)\n"
                  "[none](missing.html)\n",
                  "/src/");
    index.AddText("/src/guide.md", "[none](missing.html)\r\n[about](about/)\n[here](guide.md#gone)\n", "/src/");
    index.AddText("/src/_layouts/default.html",
                  "<a href=\"{{ site.baseurl }}/Team.html\">team</a>\n"
                  "<a href=\"{{< relref \"news/old.md\" >}}\">old</a>\n",
                  "/src/");
    index.AddText("/src/_data/menu.yml", "- url: /downloads/list.htm\n", "/src/");
    index.AddText("/src/notes.rst", "`Guide <Guide.html>`_\n", "/src/");
    // A relative entry resolves from the page key taken as a folder: "../../img/logo.jpg" from
    // "a/b" reaches img/logo.jpg. A Markdown link to guide.md matches the built guide.html, with
    // its fragment. "./#gone" on page guide is that page's own link to guide.md#gone.
    ExpectPlaces(index,
                 {
                     {"the entry itself", "img/logo.jpg", "", SourcePlace{"/src/index.md", 3}},
                     {"relative in the built page", "../../img/logo.jpg", "a/b", SourcePlace{"/src/index.md", 3}},
                     {"Markdown source of a built page, fragment kept", "guide.html#instal", "",
                      SourcePlace{"/src/index.md", 2}},
                     {"the tail after site.baseurl", "/Team.html", "x", SourcePlace{"/src/_layouts/default.html", 1}},
                     {"relref", "../news/old/", "y", SourcePlace{"/src/_layouts/default.html", 2}},
                     {"YAML data", "../downloads/list.htm", "z", SourcePlace{"/src/_data/menu.yml", 1}},
                     {"CR LF lines", "about/", "guide", SourcePlace{"/src/guide.md", 2}},
                     {"several places: the page's own source wins", "missing.html", "guide",
                      SourcePlace{"/src/guide.md", 1}},
                     {"several places, none the page's: none", "missing.html", "other", std::nullopt},
                     {"in .md and .rst, neither the page's: none", "Guide.html", "other", std::nullopt},
                     {"nowhere", "nothing.html", "", std::nullopt},
                     {"a page's link to itself", "./#gone", "guide", SourcePlace{"/src/guide.md", 3}},
                 });
}

// The link forms of the generators: template tags, shortcodes and roles read as the address they put
// into the built page, relative targets from the source's own folder.
TEST(SourceIndex, FindsEntriesWrittenInAGeneratorsLinkForms) {
    SourceIndex index;
    // A Jekyll project: pretty permalinks, the base address before root addresses, link tags.
    index.AddText("/p/faq.md",
                  "---\ntitle: FAQ\n---\n"
                  "[a](/guide/old/)\n"
                  "[b]({% link guide/usage.md %}#gone)\n"
                  "[c]({{site.baseurl}}{% link faq.md %}#self)\n"
                  "[d]({{ \"/team/\" | relative_url }}#lead)\n"
                  "{{ page.title }}/x.html\n"
                  "<link href=\"{{ 'css/old.css' | url }}\">\n",
                  "/p/");
    // A Hugo project: the content folder inside the source folder, shortcodes by file or page name.
    index.AddText("/h/content/guide/format.md",
                  "[e]({{< relref \"update.md#gone\" >}})\n"
                  "[f]({{< ref \"/install#part\" >}})\n"
                  "[g]({{% relref path=\"../news.md\" %}})\n"
                  "<a href=\"{{ \"old/\" | relURL }}\">\n"
                  "<a href=\"{{ relURL \"older/\" }}\">\n",
                  "/h/");
    index.AddText("/h/content/guide/update.md",
                  "[h](../../install/)\n"
                  "[i](/справка/#gone)\n"
                  "[j](/%D0%B3%D0%B4%D0%B5/)\n",
                  "/h/");
    // A Sphinx project: a named hyperlink target, :doc: roles naming no extension.
    index.AddText("/s/guide/a.rst",
                  "See `the list`_ and :doc:`../intro`.\n\n.. _the list: ../list-old.html\n"
                  "Also :doc:`Setup <setup>` here.\n",
                  "/s/");
    // A link tag to a .md file maps to its pretty address, /guide/usage/. Another template tag
    // splits the text, so "x.html" after {{ page.title }} is still found relative to /faq/.
    // Escaped and unescaped paths match each other in both directions. For a named hyperlink
    // target the place is the line holding its address, not the line that uses the name.
    ExpectPlaces(
        index,
        {
            {"a link tag with a fragment after it", "/guide/usage/#gone", "faq", SourcePlace{"/p/faq.md", 5}},
            {"base address and link tag together", "/faq/#self", "faq", SourcePlace{"/p/faq.md", 6}},
            {"relative_url", "/team/#lead", "faq", SourcePlace{"/p/faq.md", 7}},
            {"another tag is a break between words", "x.html", "faq", SourcePlace{"/p/faq.md", 8}},
            {"another tag's words are still words", "../css/old.css", "faq", SourcePlace{"/p/faq.md", 9}},
            {"relref relative to its source's folder", "/guide/update/#gone", "guide/format",
             SourcePlace{"/h/content/guide/format.md", 1}},
            {"ref by page name", "/install/#part", "guide/format", SourcePlace{"/h/content/guide/format.md", 2}},
            {"relref with path=", "/news/", "guide/format", SourcePlace{"/h/content/guide/format.md", 3}},
            {"relURL as a filter", "/old/", "x", SourcePlace{"/h/content/guide/format.md", 4}},
            {"relURL as a function", "/older/", "x", SourcePlace{"/h/content/guide/format.md", 5}},
            {"a relative address of a page in the content folder", "../../install/", "guide/update",
             SourcePlace{"/h/content/guide/update.md", 1}},
            {"percent-encoded in the page, not in the source", "/%D1%81%D0%BF%D1%80%D0%B0%D0%B2%D0%BA%D0%B0/#gone",
             "guide/update", SourcePlace{"/h/content/guide/update.md", 2}},
            {"percent-encoded in the source, not in the page", "/где/", "guide/update",
             SourcePlace{"/h/content/guide/update.md", 3}},
            {"a named hyperlink target: the line of its address", "../list-old.html", "guide/a",
             SourcePlace{"/s/guide/a.rst", 3}},
            {":doc: with a relative name", "../intro.html", "guide/a", SourcePlace{"/s/guide/a.rst", 1}},
            {":doc: with a title", "setup.html", "guide/a", SourcePlace{"/s/guide/a.rst", 4}},
            // "update.md#gone" relative to guide/format.md is guide/update.md; on another page it is no such link.
            {"a relative form counts in the page's own source alone", "/guide/update/#gone", "guide/other",
             std::nullopt},
        });
}

// A site published under a path: its root addresses and its full address name the folder's files.
TEST(SourceIndex, LooksUpAddressesThroughTheSitesAddress) {
    SourceIndex index;
    index.AddText("/p/a.md",
                  "[a]({{ site.baseurl }}/guide/old/)\n"
                  "[b]({{< ref \"x.md#part\" >}})\n"
                  "[c](/proj/y/)\n",
                  "/p/");
    // Before an address is set, /proj/... cannot be tied to a source's root-relative /guide/old/.
    EXPECT_EQ(index.Find("/proj/guide/old/", "a"), std::nullopt) << "no address given";
    // After this, the host compares in any case, the /proj/ base path is stripped, and entries
    // outside it or on another host give none.
    index.SetSiteAddress(SiteAddress{"example.org", "", "/proj/"});
    ExpectPlaces(index,
                 {
                     {"the tail after the base path", "/proj/guide/old/", "a", SourcePlace{"/p/a.md", 1}},
                     {"the site's full address", "https://Example.org/proj/x/#part", "a", SourcePlace{"/p/a.md", 2}},
                     {"the entry as written", "/proj/y/", "a", SourcePlace{"/p/a.md", 3}},
                     {"outside the base path", "/other/guide/old/", "a", std::nullopt},
                     {"another host", "https://example.com/proj/x/#part", "a", std::nullopt},
                 });
}

// Several places write the entry: the page's own source decides, or nothing does.
TEST(SourceIndex, SeveralPlacesKeepTheGeneratedPage) {
    SourceIndex index;
    index.AddText("/h/content/a.md", "[x](/gone/)\n", "/h/");
    index.AddText("/h/content/guide/a.md", "[x](/gone/)\n", "/h/");
    index.AddText("/h/content/b.md", "[x](/gone/)\n[y](/gone/)\n", "/h/");
    index.AddText("/h/layouts/partials/menu.html", "<a href=\"/menu-old/\">m</a>\n", "/h/");
    // Only the page's own source can settle a repeated entry, and only if it writes the entry
    // once. A template's single place is taken for any page, even one that is not its own.
    ExpectPlaces(index, {
                            {"the page's own source under the content folder", "/gone/", "guide/a",
                             SourcePlace{"/h/content/guide/a.md", 1}},
                            {"twice in the page's own source", "/gone/", "b", std::nullopt},
                            // Both content/a.md and content/guide/a.md end with "/a".
                            {"two sources end with the page's key", "/gone/", "a", std::nullopt},
                            {"none of the places is the page's", "/gone/", "c", std::nullopt},
                            {"a template's one place serves every page", "/menu-old/", "c",
                             SourcePlace{"/h/layouts/partials/menu.html", 1}},
                        });
}

TEST(SourceIndex, PageKeys) {
    // Extensions and index, _index and README names are dropped, so a page and its folder index
    // share a key, and the root index gets an empty key.
    for (const auto& [path, key] : std::vector<std::pair<const char*, const char*>>{
             {"guide.html", "guide"},
             {"guide/index.html", "guide"},
             {"guide.md", "guide"},
             {"guide/_index.md", "guide"},
             {"index.html", ""},
             {"docs/README.md", "docs"},
             {"a/b.rst", "a/b"},
         })
        EXPECT_EQ(SourceIndex::PageKey(path), key) << path;
}

}  // namespace
}  // namespace lm
