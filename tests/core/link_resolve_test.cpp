/*
 * Tests the link and path helpers. IsLocalLink and StartsWithWebScheme classify link text by its
 * scheme prefix. ResolveLink joins a link to the page path it appears on and splits off the
 * fragment. ResolveBaseHref turns a base href into the path that relative entries resolve against,
 * or marks it as outside the site folder. The Files cases check existence with exact name case and
 * the normalising of paths by ExpandFileName and ExpandOwnedFileName. Each table row carries its
 * expectation, and a failure prints the input.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "analysis/link_resolve.h"
#include "platform/files.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// After leading whitespace, a scheme of two or more characters makes a link external: a letter,
// then letters, digits, "+", "-" or ".", then ":", matched in any ASCII case. "file" is the one
// scheme kept local. A single letter reads as a drive or a name. A leading digit or "+", a "_" or
// blank inside, full-width letters, or a "/" or "#" before the colon mean no scheme.
TEST(LinkResolve, IsLocalLinkSchemesAreExternalExceptFile) {
    const std::pair<const char*, bool> cases[] = {
        {"http://x.ru", false}, {"HTTP://X.RU", false}, {"  http://x", false}, {"https://x", false},
        {"ftp://x", false},     {"Mailto:a@b", false},  {"\t\nmailto:a@b", false},
        {"javascript:void(0)", false}, {"JavaScript:go()", false}, {"tel:+7000", false}, {"sms:1", false},
        {"data:image/gif;base64,R0l", false}, {"news:x", false}, {"x-y+z.1:rest", false},  // every scheme character
        {"ab:", false},                                   // two letters are enough, nothing needed after ":"
        {"file:///c/x", true},  {"FILE:x.htm", true},     // checked: broken for every visitor
        {"a:b.htm", true},      {"C:\\site\\a.htm", true},  // one letter is a drive or a name
        {"1a:x", true},         {"+a:x", true},  {"a_b:x", true}, {"a b:x", true},  // no scheme starts or holds these
        {"", true},             {"//cdn.x.ru/a.js", true}, {"http", true}, {"page.htm", true},
        {"dir/a:b.htm", true},  {"ＨＴＴＰ://x", true}, {"#sec:intro", true},
    };
    for (const auto& [link, local] : cases) EXPECT_EQ(IsLocalLink(link), local) << link;
}

// Only http, https, ftp and mailto count here, in any case and after leading blanks. Other
// schemes, "file", and a bare "http" with no colon do not.
TEST(LinkResolve, StartsWithWebSchemeOnlyTheFourOfAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"http://x", true}, {" HTTPS://x", true}, {"ftp:x", true}, {"MailTo:a@b", true},
        {"sec:intro", false}, {"javascript:x", false}, {"file:x", false}, {"http", false},
    };
    for (const auto& [text, web] : cases) EXPECT_EQ(StartsWithWebScheme(text), web) << text;
}

struct ResolveCase {
    const char* base;
    const char* link;
    const char* path;
    const char* anchor;
};

// The link is taken relative to the base's folder, up to its last "/", so the base "/site" gives
// "/". In the link, backslashes act as slashes, ".", ".." and doubled slashes collapse, and ".."
// stops at the root. The first "#" starts the anchor. A fragment-only link keeps the base as
// written, while an empty link or a bare "#" gives the base's folder. Queries and percent escapes
// are kept as they are.
TEST(LinkResolve, ResolveLinkCases) {
    const ResolveCase cases[] = {
        {"/site/sub/page.htm", "../img/a.gif", "/site/img/a.gif", ""},
        {"/site/sub/page.htm", "b.htm#top", "/site/sub/b.htm", "top"},
        {"/site/sub/page.htm", "#top", "/site/sub/page.htm", "top"},
        {"/site/./sub/page.htm", "#top", "/site/./sub/page.htm", "top"},  // the base itself, unexpanded
        {"/site/sub/page.htm", "a.htm#x#y", "/site/sub/a.htm", "x#y"},
        {"/site/", "img/a.gif", "/site/img/a.gif", ""},
        {"/site", "a.htm", "/a.htm", ""},                                   // base without delimiter
        {"/site/sub/page.htm", "..\\img\\a.gif", "/site/img/a.gif", ""},    // backslashes like slashes
        {"/site/sub/page.htm", "docs/", "/site/sub/docs/", ""},
        {"/site/sub/page.htm", "", "/site/sub/", ""},
        {"/site/sub/page.htm", "#", "/site/sub/", ""},
        {"/site/sub/page.htm", "./a/./b/../c.htm", "/site/sub/a/c.htm", ""},
        {"/site/sub/page.htm", "../../../../x.htm", "/x.htm", ""},
        {"/site/sub/page.htm", "my%20page.htm?x=1", "/site/sub/my%20page.htm?x=1", ""},  // nothing decoded or cut
        {"/site/sub/page.htm", "img//a.gif", "/site/sub/img/a.gif", ""},
        {"/odd\\name/a:b.htm", "..\\c:d.gif", "/c:d.gif", ""},         // the base's own "\" and ":" are name characters
        {"/odd\\name/a:b.htm", "x.gif", "/odd\\name/x.gif", ""},
    };
    for (const auto& c : cases) {
        const ResolvedLink r = ResolveLink(c.base, c.link);
        EXPECT_EQ(r.Path, c.path) << c.base << " + " << c.link;
        EXPECT_EQ(r.Anchor, c.anchor) << c.base << " + " << c.link;
    }
}

// The href is resolved against the page and kept only while the result stays inside the site
// folder. "../../s2/" gives "/s2/", which starts like "/s" but is still outside. A leading "/"
// counts from the site folder. Query and fragment are cut, and a blank or fragment-only href gives
// the page itself.
TEST(LinkResolve, ResolveBaseHrefInsideTheSiteOrNot) {
    struct Row {
        const char* href;
        const char* path;  // what relative entries resolve against; "" when outside
    };
    const std::string site = "/s/";
    const std::string page = "/s/sub/p.htm";
    const Row rows[] = {
        {"", "/s/sub/p.htm"},              // no base
        {" #top ", "/s/sub/p.htm"},        // only a fragment: the page's own address
        {"docs/", "/s/sub/docs/"},
        {"docs/index.html?x#y", "/s/sub/docs/index.html"},
        {"docs", "/s/sub/docs"},           // a file name: its folder is sub/
        {"/docs/", "/s/docs/"},            // from the site folder
        {".", "/s/sub/"},
        {"..", "/s/"},
        {"../../", ""},                    // above the site folder
        {"../../s2/", ""},                 // a sibling whose name starts like the site's
        {"http://example.com/", ""},
        {"FILE:///s/", ""},
        {"//cdn.example.com/", ""},
    };
    for (const Row& r : rows) {
        const EntryBase base = ResolveBaseHref(page, site, r.href);
        // An empty expected path marks the rows that must be outside; Path is checked only for the
        // others.
        EXPECT_EQ(base.Outside, *r.path == 0) << r.href;
        if (*r.path) {
            EXPECT_EQ(base.Path, r.path) << r.href;
        }
    }
    // Entries without a leading "/" or a scheme are relative, and a bare fragment counts too.
    EXPECT_TRUE(IsRelativeEntry("a.gif"));
    EXPECT_TRUE(IsRelativeEntry("#top"));
    EXPECT_FALSE(IsRelativeEntry("/a.gif"));
    EXPECT_FALSE(IsRelativeEntry("file:a.gif"));
}

// Name case must match exactly. A trailing slash after a file name and a folder both fail.
// Symbolic links count as their target, so a dangling one fails. The free function and the
// DirectoryCache method must agree on every row.
TEST(Files, FileExistsExactCaseOnlyFilesUnderTheirOwnName) {
    test::TempSite site;
    site.Write("img/logo.gif", "g");
    site.MakeDir("docs");
    site.Symlink(site.Path("img/logo.gif"), "link.gif");
    site.Symlink(site.Path("nowhere.gif"), "dangling.gif");
    DirectoryCache cache;
    const std::pair<std::string, bool> cases[] = {
        {site.Path("img/logo.gif"), true},
        {site.Path("img/../img/./logo.gif"), true},
        {site.Path("img/Logo.GIF"), false},
        {site.Path("img/logo.gif/"), false},
        {site.Path("docs"), false},                 // a folder is no file
        {site.Path("link.gif"), true},              // links are taken as what they point to
        {site.Path("dangling.gif"), false},
        {site.Path("missing.gif"), false},
    };
    for (const auto& [path, exists] : cases) {
        EXPECT_EQ(FileExistsExactCase(path), exists) << path;
        EXPECT_EQ(cache.FileExistsExactCase(path), exists) << path;
    }
    // Through the cache, a folder path given with a trailing slash is reported as Dir.
    EXPECT_EQ(cache.KindOfPath(site.Path("docs/")), DirectoryCache::Kind::Dir);
}

// A relative path is prefixed with the working folder. When that folder is "/", the prefix is
// empty so that the result does not start with "//".
TEST(Files, ExpandFileNameRelativePathsStartAtTheCurrentFolder) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = std::string(cwd) == "/" ? "" : cwd;
    EXPECT_EQ(ExpandFileName("a/../b.htm"), here + "/b.htm");
    EXPECT_EQ(ExpandFileName("/"), "/");
    EXPECT_EQ(ExpandFileName("/a/.."), "/");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
}

// Both functions must agree on absolute paths. Doubled slashes collapse, ".." at the root stays
// "/", a trailing slash survives, and ".hidden", "..x" and "..." are ordinary names, not dot
// segments.
TEST(Files, ExpandOwnedFileNameAbsolutePathsWithinTheirOwnBytes) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b.htm", "/a/b.htm"},       {"/a/../b.htm", "/b.htm"},     {"/a/./b/../c/", "/a/c/"},
        {"//a//b", "/a/b"},             {"/..", "/"},                  {"/../../a", "/a"},
        {"/a/..", "/"},                 {"/a/b/..", "/a"},             {"/a/b/../", "/a/"},
        {"/.", "/"},                    {"/a/.hidden/..x/...", "/a/.hidden/..x/..."},
        {"/a/bb/ccc/../../d", "/a/d"},  {"/a/b/c/../../../../e/", "/e/"},
    };
    for (const auto& [path, expanded] : cases) {
        EXPECT_EQ(ExpandOwnedFileName(path), expanded) << path;
        EXPECT_EQ(ExpandFileName(path), expanded) << path;
    }
}

}  // namespace
}  // namespace lm
