#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/source_index.h"

namespace lm {
namespace {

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
    struct Case {
        const char* Name;
        const char* Entry;
        const char* PageKey;
        std::optional<SourcePlace> Expected;
    };
    const std::vector<Case> cases = {
        {"the entry itself", "img/logo.jpg", "", SourcePlace{"/src/index.md", 3}},
        {"relative in the built page", "../../img/logo.jpg", "a/b", SourcePlace{"/src/index.md", 3}},
        {"Markdown source of a built page, fragment kept", "guide.html#instal", "", SourcePlace{"/src/index.md", 2}},
        {"the tail after site.baseurl", "/Team.html", "x", SourcePlace{"/src/_layouts/default.html", 1}},
        {"relref", "../news/old/", "y", SourcePlace{"/src/_layouts/default.html", 2}},
        {"YAML data", "../downloads/list.htm", "z", SourcePlace{"/src/_data/menu.yml", 1}},
        {"CR LF lines", "about/", "guide", SourcePlace{"/src/guide.md", 2}},
        {"several places: the page's own source wins", "missing.html", "guide", SourcePlace{"/src/guide.md", 1}},
        {"several places, none the page's: none", "missing.html", "other", std::nullopt},
        {"in .md and .rst, neither the page's: none", "Guide.html", "other", std::nullopt},
        {"nowhere", "nothing.html", "", std::nullopt},
        {"a page's link to itself", "./#gone", "guide", SourcePlace{"/src/guide.md", 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(index.Find(c.Entry, c.PageKey), c.Expected) << c.Name;
}

TEST(SourceIndex, PageKeys) {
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
