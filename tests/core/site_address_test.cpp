// The site's public address and its host: how references to the address
// resolve, the sitemaps, the files a host serves without a link.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <tuple>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_list.h"
#include "analysis/site_address.h"
#include "analysis/sitemap.h"
#include "checks/integrity.h"
#include "checks/page_sizes.h"
#include "platform/gzip.h"
#include "settings/settings.h"
#include "support/checked_site.h"
#include "support/temp_site.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

// Each row is an input, the form it normalizes to and the problem it reports; a null form means
// the address is refused. ParseSiteUrl and NormalizedSiteUrl must agree on every row, so the two
// ways in give the same verdict.
TEST(SiteUrl, NormalizedOrRefusedWithItsProblem) {
    using P = SiteUrlProblem;
    // Accepted rows show what normalizing does. The scheme and host are lowercased and the path
    // keeps its case. A "/" is added to the path. A default or empty port is dropped, and leading
    // zeros are trimmed ("0008" becomes 8). Percent escapes and non-ASCII hosts stay as written.
    // Refused rows cover ports of 0, above 65535, too large to read, negative or not numeric, and
    // hosts with a bad label, an octet of 256, an escaped "/" or an escaped control byte.
    const std::tuple<const char*, const char*, SiteUrlProblem> rows[] = {
        {"https://example.org/docs/", "https://example.org/docs/", P::None},
        {"HTTPS://Example.ORG/Docs", "https://example.org/Docs/", P::None},  // the path keeps its case and gets its "/"
        {"http://example.org", "http://example.org/", P::None},
        {"http://example.org:80/", "http://example.org/", P::None},
        {"http://example.org:/", "http://example.org/", P::None},  // an empty port is the default one
        {"http://localhost:8080/a/b", "http://localhost:8080/a/b/", P::None},
        {"https://example.org:65535/", "https://example.org:65535/", P::None},
        {"https://127.0.0.1:0008/", "https://127.0.0.1:8/", P::None},
        {"https://[::1]/", "https://[::1]/", P::None},
        {"https://пример.рф/", "https://пример.рф/", P::None},
        {"https://ex%41mple.org/", "https://ex%41mple.org/", P::None},
        {"ftp://example.org/", nullptr, P::Scheme},
        {"example.org/docs/", nullptr, P::Scheme},
        {"/docs/", nullptr, P::Scheme},
        {"https:///docs/", nullptr, P::NoHost},
        {"https://", nullptr, P::NoHost},
        {"https://:8080/", nullptr, P::NoHost},
        {"https://user@example.org/", nullptr, P::UserInfo},
        {"https://user:pw@example.org/", nullptr, P::UserInfo},
        {"https://example.org:port/", nullptr, P::Port},
        {"https://example.org:99999/", nullptr, P::Port},
        {"https://example.org:99999999999/", nullptr, P::Port},
        {"https://example.org:0/", nullptr, P::Port},
        {"https://example.org:-1/", nullptr, P::Port},
        {"https://example.org/docs/?x=1", nullptr, P::QueryOrFragment},
        {"https://example.org/#top", nullptr, P::QueryOrFragment},
        {"https://-/", nullptr, P::BadHost},
        {"https://-example.org/", nullptr, P::BadHost},
        {"https://exa mple.org/", nullptr, P::BadHost},
        {"https://example.org<x>:/docs/", nullptr, P::BadHost},
        {"https://a..b/", nullptr, P::BadHost},
        {"https://1.2.3.256/", nullptr, P::BadHost},
        {"https://[::g]/", nullptr, P::BadHost},
        {"https://ex%2Fample.org/", nullptr, P::BadHost},
        {"http://%00/", nullptr, P::ControlInHost},
        {"http://example%0A.org/", nullptr, P::ControlInHost},
        {"https://example.org/a b/", nullptr, P::BadPath},
    };
    for (const auto& [url, expected, problem] : rows) {
        const SiteUrlParse parsed = ParseSiteUrl(url);
        EXPECT_EQ(parsed.Problem, problem) << url;
        // why starts at None, so accepted rows prove nothing set it and refused rows prove the
        // call set the right problem.
        SiteUrlProblem why = P::None;
        const std::optional<std::string> got = NormalizedSiteUrl(url, &why);
        // A refused row has a null expected form, so both sides fall back to an empty string to
        // compare.
        EXPECT_EQ(got.value_or(""), expected ? expected : "") << url;
        EXPECT_EQ(why, problem) << url;
        // The parse holds an Address exactly when the row expects a normalized form.
        EXPECT_EQ(parsed.Address.has_value(), expected != nullptr) << url;
    }
}

// PlaceEntry sorts each entry against a site published under /project/. Local entries come back
// rewritten from the base path, and a fragment or query is kept. Outside entries are root-relative
// but fall outside the base path. AsWritten entries are relative or use another scheme and are
// left to the usual resolution. External entries name another host, another port or a path off the
// site. "/projects/a.html" is Outside, so the base path matches whole path segments, not any
// string prefix. Port 443 counts as the https default, while 8443 is External.
TEST(SiteUrl, EntriesPlacedOnTheSite) {
    const SiteAddress site = *ParseSiteAddress("https://example.org/project/");
    const std::pair<const char*, PlacedEntry> rows[] = {
        {"/project/a.html", {EntryPlace::Local, "/a.html"}},
        {"/project/", {EntryPlace::Local, "/"}},
        {"/project", {EntryPlace::Local, "/"}},  // the folder itself
        {"/project#top", {EntryPlace::Local, "/#top"}},
        {"/project/a.html?v=2#x", {EntryPlace::Local, "/a.html?v=2#x"}},
        {"/projects/a.html", {EntryPlace::Outside, ""}},
        {"/a.html", {EntryPlace::Outside, ""}},
        {"a.html", {EntryPlace::AsWritten, ""}},
        {"mailto:me@example.org", {EntryPlace::AsWritten, ""}},
        {"https://example.org/project/a.html#x", {EntryPlace::Local, "/a.html#x"}},
        {"http://EXAMPLE.org/project/a.html", {EntryPlace::Local, "/a.html"}},  // either scheme, any case of the host
        {"https://example.org:443/project", {EntryPlace::Local, "/"}},
        {"//example.org/project/b/", {EntryPlace::Local, "/b/"}},
        {"https://example.org:8443/project/a.html", {EntryPlace::External, ""}},
        {"https://example.org/other/a.html", {EntryPlace::External, ""}},
        {"https://cdn.example.org/project/a.html", {EntryPlace::External, ""}},
        {"//cdn.example.org/lib.js", {EntryPlace::External, ""}},
    };
    for (const auto& [entry, expected] : rows) {
        const PlacedEntry got = PlaceEntry(site, entry);
        // The places are compared as ints so a failure prints plain numbers.
        EXPECT_EQ(int(got.Place), int(expected.Place)) << entry;
        EXPECT_EQ(got.Entry, expected.Entry) << entry;
    }
    // At the root of its host every root-relative entry is the site's, as without an address.
    const SiteAddress root = *ParseSiteAddress("http://example.org");
    EXPECT_EQ(int(PlaceEntry(root, "/a.html").Place), int(EntryPlace::AsWritten));
    EXPECT_EQ(PlaceEntry(root, "https://example.org").Entry, "/");
}

// Each row's flags follow the order of files. Files uses none of them. Server uses only the
// well-known root files, plus .htaccess at any depth. GithubPages adds 404.html, CNAME and
// .nojekyll. Netlify adds 404.html, _redirects and _headers. The favicon.ico and 404.html under
// sub/ count for no host, so those files matter only at the top.
TEST(Hosting, FilesTheHostServesWithoutALink) {
    const std::vector<std::string> files = {"favicon.ico", "robots.txt", "sitemap.xml", "humans.txt", "ads.txt",
                                            ".well-known/security.txt", "sub/.htaccess", "404.html", "CNAME",
                                            ".nojekyll", "_redirects", "_headers", "sub/favicon.ico", "sub/404.html"};
    const std::pair<Hosting, std::vector<bool>> rows[] = {
        {Hosting::Files, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Hosting::Server, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {Hosting::GithubPages, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {Hosting::Netlify, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0}},
    };
    for (const auto& [hosting, used] : rows)
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(IsHostUsedFile(hosting, files[i]), used[i]) << HostingName(hosting) << " " << files[i];
    // Name lookup ignores case and accepts a dash between the words. An unknown name gives a value
    // that tests false.
    EXPECT_EQ(HostingFromName("GitHub-Pages"), Hosting::GithubPages);
    EXPECT_FALSE(HostingFromName("apache"));
}

// In the read sitemap, the text inside a loc is trimmed and entities are decoded ("&amp;" becomes
// "&"). lastmod is ignored, and a loc outside any url adds no page. The first page's Line is 3,
// the line where its <loc> opens, not the line of its trimmed text. The index reads through a
// namespace prefix ("sm:").
TEST(Sitemap, ReadWithItsLinesOrOneError) {
    const SitemapContent set = ReadSitemap(
        "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
        "<url><loc>\n  https://example.org/a.html  \n</loc><lastmod>2024-01-01</lastmod></url>\n"
        "<url><loc>https://example.org/b.html?x=1&amp;y=2</loc></url>\n<loc>https://example.org/stray</loc>\n</urlset>\n");
    ASSERT_EQ(set.Error, "");
    ASSERT_EQ(set.Pages.size(), 2u);
    EXPECT_EQ(set.Pages[0].Url, "https://example.org/a.html");
    EXPECT_EQ(set.Pages[0].Line, 3);
    EXPECT_EQ(set.Pages[1].Url, "https://example.org/b.html?x=1&y=2");
    const SitemapContent index = ReadSitemap(
        "<sm:sitemapindex xmlns:sm=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
        "<sm:sitemap><sm:loc>https://example.org/s1.xml</sm:loc></sm:sitemap></sm:sitemapindex>");
    ASSERT_EQ(index.Sitemaps.size(), 1u);
    EXPECT_EQ(index.Sitemaps[0].Url, "https://example.org/s1.xml");

    // A parse error keeps no pages at all, even though a loc was read before the mismatch. The
    // error names the line where parsing failed.
    const SitemapContent broken = ReadSitemap("<urlset>\n<url><loc>https://example.org/a.html</url>\n</urlset>");
    EXPECT_EQ(broken.Error, "mismatched tag at line 2");
    EXPECT_TRUE(broken.Pages.empty());
    // A root that is not a sitemap is refused by name, written as it stands with any prefix. Empty
    // input gets the parser's own error.
    EXPECT_EQ(ReadSitemap("<html><body/></html>").Error, "the root element <html> is neither <urlset> nor <sitemapindex>");
    EXPECT_EQ(ReadSitemap("").Error, "no element found at line 1");
    EXPECT_EQ(ReadSitemap("<x:html/>").Error, "the root element <x:html> is neither <urlset> nor <sitemapindex>");

    // A Sitemap line matches in any case, with or without a space after the colon. A CR and a
    // trailing "# comment" are dropped. "Disallow: /sitemap:" gives nothing, because the field
    // must open the line.
    EXPECT_EQ(RobotsSitemaps("User-agent: *\nsitemap: https://example.org/s.xml\r\nSitemap:https://example.org/t.xml # x\n"
                             "Disallow: /sitemap: \n"),
              (Lines{"https://example.org/s.xml", "https://example.org/t.xml"}));
}

// After Save and Load the values round-trip, and Hosting is written as the last field line.
TEST(SettingsSiteUrl, SavedOnlyAwayFromTheirDefaults) {
    test::TempSite dir;
    const std::string ini = dir.Path("s.ini");
    TSettings s(ini);
    s.SiteUrl = "https://example.org/docs/";
    s.Hosting = "github-pages";
    s.Save();
    TSettings back(ini);
    back.Load();
    EXPECT_EQ(back.SiteUrl, "https://example.org/docs/");
    EXPECT_EQ(back.Hosting, "github-pages");
    EXPECT_EQ(SettingsFieldLines(back).back(), "Hosting=github-pages");

    // A hand-written address is tidied; a wrong address and an unknown host are kept for the front ends to refuse.
    dir.Write("s.ini", "[SCAN]\nSiteUrl=HTTPS://Example.org/docs\nHosting=apache\n");
    // Loading tidies a valid address into its normal form but keeps an unknown host name as
    // written.
    back.Load();
    EXPECT_EQ(back.SiteUrl, "https://example.org/docs/");
    EXPECT_EQ(back.Hosting, "apache");
    dir.Write("s.ini", "[SCAN]\nSiteUrl=example.org\n");
    back.Load();
    // An address that cannot be parsed is kept as written too, so the front ends can still show
    // and refuse it.
    EXPECT_EQ(back.SiteUrl, "example.org");

    // Once both fields are back at their defaults, Save leaves no file behind, because nothing
    // differs from the defaults.
    back.SiteUrl.clear();
    back.Hosting = kHostingFiles;
    back.Save();
    EXPECT_FALSE(std::filesystem::exists(ini));
}

using test::kLinks;
using test::kResources;
using test::kUnusedFiles;

// Check rescans the temporary folder and runs the integrity check with the current settings. Tests
// change settings between calls and compare each report's text lines.
class PublishedSiteTest : public test::CheckedSite {
protected:
    Report Check() {
        Scan();
        return CheckIntegrity(scanned, Options());
    }
};

// A project page served under /project/: its root-relative links and the
// absolute addresses of its own site name files of the folder.
TEST_F(PublishedSiteTest, BasePathAndOwnSiteAddresses) {
    // Without an address, root-relative entries resolve from the folder's root. So /project/... is
    // missing while /img/logo.png is found, and full addresses go unchecked. The links under
    // /project/ fail to resolve, which is why a.html and css/main.css show as files nothing refers
    // to.
    site.Write("index.html",
               "<link rel=\"stylesheet\" href=\"/project/css/main.css\">\n"
               "<img src=\"/img/logo.png\">\n"
               "<a href=\"/project/a.html\">a</a> <a href=\"/project\">home</a> <a href=\"/other/b.html\">b</a>\n"
               "<a href=\"https://example.org/project/a.html#sec\">1</a>"
               " <a href=\"http://EXAMPLE.org/project/a.html#nosuch\">2</a>\n"
               "<a href=\"https://example.org/project/gone.html\">3</a> <a href=\"https://example.org/blog/\">4</a>"
               " <a href=\"https://other.org/project/gone.html\">5</a>\n");
    site.Write("a.html", "<a name=\"sec\"></a>\n");
    site.Write("css/main.css", "");
    site.Write("img/logo.png", "");
    Report report = Check();
    EXPECT_EQ(TextLines(report),
              (Lines{kResources + R("index.html"), "- /project/css/main.css", "", kLinks + R("index.html"),
                     "- /other/b.html", "- /project", "- /project/a.html", "", kUnusedFiles, "+ " + R("a.html"),
                     "+ " + R("css/main.css"), "+ " + R("index.html")}));

    // With the address, the /project/ prefix is stripped, so /img/logo.png is now Outside and
    // missing. The site's own full addresses are checked: the #nosuch anchor and gone.html are
    // reported. /blog/ and the other host are External and stay unreported.
    settings.SiteUrl = "https://example.org/project/";
    report = Check();
    EXPECT_EQ(TextLines(report),
              (Lines{kResources + R("index.html"), "- /img/logo.png", "", kLinks + R("index.html"), "- /other/b.html",
                     "- http://EXAMPLE.org/project/a.html#nosuch", "- https://example.org/project/gone.html", "",
                     kUnusedFiles, "+ " + R("img/logo.png"), "+ " + R("index.html")}));
    // The six findings follow the text order: logo.png, b.html, the anchor, gone.html, then the
    // two unused files.
    ASSERT_EQ(report.Findings.size(), 6u);
    EXPECT_EQ(report.Findings[0].Target, "");  // outside the address's path: no file of the folder
    EXPECT_EQ(report.Findings[2].Kind, FindingKind::BrokenAnchor);
    EXPECT_EQ(report.Findings[2].Target, R("a.html"));
    EXPECT_EQ(report.Findings[3].Target, R("gone.html"));
}

// A style sheet's root-relative and own-site targets follow the address as
// the pages' entries do, and the page sizes count what they name.
TEST_F(PublishedSiteTest, StyleSheetsAndSizesUnderTheBasePath) {
    // The Html5 reading also reads url() in the style sheet, and those targets go through the same
    // address. /project/img/bg.png and the full p.png address resolve, while /elsewhere/h.png is
    // Outside and missing.
    site.Write("index.html",
               "<link rel=\"stylesheet\" href=\"/project/css/main.css\">\n"
               "<img src=\"https://example.org/project/img/a.png\"> <img src=\"/img/b.png\">\n");
    site.Write("css/main.css", "body { background: url(/project/img/bg.png) }\n"
                               "p { background: url(https://example.org/project/img/p.png) }\n"
                               "h1 { background: url(/elsewhere/h.png) }\n");
    site.Write("img/a.png", std::string(1000, 'a'));
    site.Write("img/bg.png", std::string(200, 'b'));
    site.Write("img/p.png", std::string(30, 'p'));
    settings.Html5Reading = true;
    settings.ShowUnusedFiles = true;
    settings.SiteUrl = "https://example.org/project/";
    const Report report = Check();
    EXPECT_EQ(TextLines(report),
              (Lines{kResources + R("index.html"), "- /img/b.png", "",
                     "Несуществующие ресурсы файла стилей " + R("css/main.css"), "- /elsewhere/h.png", "",
                     kUnusedFiles, "+ " + R("index.html")}));

    // CalcPageSize adds the page, its style sheet and the existing images it names; the missing
    // /img/b.png adds nothing. For example, with the Html5 reading the size is page + sheet + 1000
    // + 200 + 30. The Lines reading leaves out the sheet's url() images, so it gives page + sheet
    // + 1000.
    const std::optional<SiteAddress> address = ParseSiteAddress(settings.SiteUrl);
    const std::int64_t page = std::int64_t(std::filesystem::file_size(R("index.html")));
    const std::int64_t sheet = std::int64_t(std::filesystem::file_size(R("css/main.css")));
    for (const PageReading reading : {PageReading::Lines, PageReading::Html5}) {
        std::vector<PageEntry> one = {pages[0]};
        // Clearing CachedLinks makes each call read the links afresh under its own reading and
        // address, instead of reusing the previous call's list.
        one[0].CachedLinks.reset();
        const std::int64_t css = reading == PageReading::Html5 ? 200 + 30 : 0;
        EXPECT_EQ(CalcPageSize(one[0], site.Root(), reading, nullptr, nullptr, kNoSizeLimit, address),
                  page + sheet + 1000 + css);
        one[0].CachedLinks.reset();
        // Without the address the root-relative entries name no file under the folder.
        EXPECT_EQ(CalcPageSize(one[0], site.Root(), reading), page);
    }
}

// og:image and og:url name the page's own address; the HTML5 reading checks them.
TEST_F(PublishedSiteTest, Html5MetaAddressesOfTheSite) {
    // Without an address, the full meta and canonical addresses are unchecked, so card.png looks
    // unused. With one, og:image names img/card.png and og:url names old.html, which is missing.
    // The finding's Line is 6 because the first og:image spans two lines.
    site.Write("index.html",
               "<link rel=\"canonical\" href=\"https://example.org/index.html\">\n"
               "<meta property=\"og:url\" content=\"https://example.org/index.html\">\n"
               "<meta property=\"og:image\"\n content=\"https://example.org/img/card.png\">\n"
               "<meta property=\"og:image\" content=\"https://cdn.example.net/card.png\">\n"
               "<meta property=\"og:url\" content=\"https://example.org/old.html\">\n");
    site.Write("img/card.png", "");
    settings.Html5Reading = true;
    Report report = Check();
    EXPECT_EQ(TextLines(report), (Lines{kUnusedFiles, "+ " + R("img/card.png"), "+ " + R("index.html")}));

    settings.SiteUrl = "https://example.org/";
    report = Check();
    EXPECT_EQ(TextLines(report), (Lines{kLinks + R("index.html"), "- https://example.org/old.html", "", kUnusedFiles,
                                   "+ " + R("index.html")}));
    ASSERT_EQ(report.Findings.size(), 2u);
    EXPECT_EQ(report.Findings[0].Line, 6);
}

// The sitemap's entries of the site are checked as the links of a page, the
// sitemaps robots.txt and an index name too; a broken one gets one line.
TEST_F(PublishedSiteTest, SitemapsAndTheirEntries) {
    // With an address, sitemap.xml at the root and robots.txt are read, and so is every sitemap
    // they name through an index. Entries of the site are checked like links, and entries of other
    // hosts are skipped. A URL listed only in the sitemap counts as a reference, so
    // only-in-sitemap.html is no longer unused.
    site.Write("index.html", "<a href=\"a.html\">a</a>\n");
    site.Write("a.html", "<a id=\"x\"></a>\n");
    site.Write("only-in-sitemap.html", "");
    site.Write("sitemap.xml",
               "<urlset>\n<url><loc>https://example.org/</loc></url>\n"
               "<url><loc>https://example.org/only-in-sitemap.html</loc></url>\n"
               "<url><loc>https://example.org/gone.html</loc></url>\n"
               "<url><loc>https://example.org/a.html#y</loc></url>\n"
               "<url><loc>https://elsewhere.org/gone.html</loc></url>\n</urlset>\n");
    site.Write("robots.txt", "Sitemap: https://example.org/maps/index.xml\nSitemap: https://example.org/maps/none.xml\n");
    site.Write("maps/index.xml", "<sitemapindex><sitemap><loc>https://example.org/maps/broken.xml</loc></sitemap></sitemapindex>\n");
    site.Write("maps/broken.xml", "<urlset>\n<url><loc>https://example.org/a.html</url>\n");
    settings.ShowUnusedFiles = true;

    // Without the address the sitemaps are files like any other.
    Report report = Check();
    EXPECT_EQ(TextLines(report), (Lines{kUnusedFiles, "+ " + R("index.html"), "+ " + R("maps/broken.xml"),
                                   "+ " + R("maps/index.xml"), "+ " + R("only-in-sitemap.html"), "+ " + R("robots.txt"),
                                   "+ " + R("sitemap.xml")}));

    settings.SiteUrl = "https://example.org/";
    report = Check();
    // broken.xml is reached through robots.txt and then index.xml, and it is reported once with
    // its parse error. none.xml does not exist and is reported as robots.txt's link.
    EXPECT_EQ(TextLines(report),
              (Lines{kLinks + R("robots.txt"), "- https://example.org/maps/none.xml", "", kLinks + R("sitemap.xml"),
                     "- https://example.org/a.html#y", "- https://example.org/gone.html", "",
                     "Не удалось прочитать " + R("maps/broken.xml") + ": mismatched tag at line 2", "",
                     kUnusedFiles, "+ " + R("robots.txt"), "+ " + R("sitemap.xml")}));
    ASSERT_EQ(report.Findings.size(), 6u);
    EXPECT_EQ(report.Findings[1].Page, R("sitemap.xml"));
    EXPECT_EQ(report.Findings[1].Line, 5);
    EXPECT_EQ(report.Findings[3].Kind, FindingKind::Unreadable);
    EXPECT_EQ(report.Findings[3].Line, 2);

    // A web server uses robots.txt and the sitemap without a link.
    settings.Hosting = "server";
    // Under Server both files are the host's own, so the unused section disappears and the report
    // ends with the unreadable sitemap.
    EXPECT_EQ(TextLines(Check()).back(), "Не удалось прочитать " + R("maps/broken.xml") + ": mismatched tag at line 2");
}

// A sitemap, robots.txt and a style sheet larger than the page size limit
// are not read, as a page is not: each gets the page's line for it.
TEST_F(PublishedSiteTest, FilesThatAreNoPagesObeyThePageSizeLimit) {
    // Each file gets 1 MiB plus one byte of padding, so it exceeds a 1 MB limit while its one
    // entry stays near the top. Without the Html5 reading the style sheet is not read for url(),
    // so only robots.txt and sitemap.xml are too large. With Html5 the style sheet joins them. At
    // 2 MB everything is read, and each missing target is reported.
    const size_t over = (size_t(1) << 20) + 1;
    site.Write("index.html", "<link rel=\"stylesheet\" href=\"big.css\">\n");
    site.Write("big.css", "a { background: url(gone.png) }\n" + std::string(over, ' '));
    const std::string robots_text = "Sitemap: https://example.org/gone.xml\n" + std::string(over, '#');
    const std::string sitemap_text =
        "<urlset><url><loc>https://example.org/gone.html</loc></url>" + std::string(over, ' ') + "</urlset>";
    site.Write("robots.txt", robots_text);
    site.Write("sitemap.xml", sitemap_text);
    settings.ShowUnusedFiles = false;
    settings.SiteUrl = "https://example.org/";
    // The message takes each file's real size on disk at call time, so it matches whatever the
    // padding produced.
    const auto too_large = [&](const std::string& name) {
        return "Страница слишком велика для проверки: " + R(name) + " (" +
               std::to_string(std::filesystem::file_size(R(name))) + " байт)";
    };
    struct Row {
        bool html5;
        int limit_mb;
        Lines expected;
    };
    const Row rows[] = {
        {false, 1, {too_large("robots.txt"), too_large("sitemap.xml")}},
        {true, 1, {too_large("big.css"), too_large("robots.txt"), too_large("sitemap.xml")}},
        {true,
         2,
         {"Несуществующие ресурсы файла стилей " + R("big.css"), "- gone.png", "", kLinks + R("robots.txt"),
          "- https://example.org/gone.xml", "", kLinks + R("sitemap.xml"), "- https://example.org/gone.html"}},
    };
    for (const Row& row : rows) {
        settings.Html5Reading = row.html5;
        settings.MaxPageSizeMB = row.limit_mb;
        const Report report = Check();
        EXPECT_EQ(TextLines(report), row.expected) << row.html5 << " " << row.limit_mb;
        // Under the 1 MB limit the first finding is the PageTooLarge one for the first oversized
        // file.
        if (row.limit_mb == 1) {
            EXPECT_EQ(report.Findings[0].Kind, FindingKind::PageTooLarge);
        }
    }
}

// Gzip data of `text`, as gzip(1) writes it.
std::string Gzipped(std::string_view text) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// GunzipBytes must stop at the bound. The exact size passes, one byte less sets too_large, and 64
// MiB of zeros, which compress to very little, are refused against 1 MiB. Concatenated members
// decode as one text. Truncated, corrupted, trailing-garbage and non-gzip inputs each give their
// own fault text and leave too_large false.
TEST(Gzip, DecompressedWithinTheBound) {
    const std::string text = "<urlset>" + std::string(5000, ' ') + "</urlset>";
    const std::string gz = Gzipped(text);
    struct Row {
        const char* name;
        std::string data;
        std::uint64_t bound;
        bool ok;
        const char* fault;
        bool too_large;
    };
    std::string damaged = gz;
    // Flipping bits in byte 12 lands after the 10-byte gzip header, so the corruption is in the
    // compressed data.
    damaged[12] = char(damaged[12] ^ 0x55);
    const Row rows[] = {
        {"whole", gz, 1 << 20, true, "", false},
        {"two members", gz + gz, 1 << 20, true, "", false},
        {"exactly the bound", gz, text.size(), true, "", false},
        {"a byte over the bound", gz, text.size() - 1, false, "", true},
        {"a bomb", Gzipped(std::string(size_t(64) << 20, '\0')), 1 << 20, false, "", true},
        {"cut short", gz.substr(0, gz.size() / 2), 1 << 20, false, "unexpected end of the compressed data", false},
        {"damaged", damaged, 1 << 20, false, "invalid code lengths set", false},
        {"garbage after it", gz + "xyz", 1 << 20, false, "trailing garbage after the compressed data", false},
        {"no gzip", "<urlset/>", 1 << 20, false, "incorrect header check", false},
    };
    for (const Row& row : rows) {
        std::string out, fault;
        bool too_large = false;
        EXPECT_EQ(GunzipBytes(row.data, out, row.bound, fault, too_large), row.ok) << row.name;
        EXPECT_EQ(fault, row.fault) << row.name;
        EXPECT_EQ(too_large, row.too_large) << row.name;
        if (row.ok) {
            // Only the two-member row expects the text twice.
            EXPECT_EQ(out, std::string_view(row.data).starts_with(gz + gz) ? text + text : text) << row.name;
        }
        // The output's capacity may not exceed the bound by more than one byte plus 64 of slack,
        // even for the bomb. For a 1 MiB bound that is at most 1048641 bytes.
        EXPECT_LE(out.capacity(), row.bound + 1 + 64) << row.name;
    }
    EXPECT_TRUE(IsGzipData(gz));
    EXPECT_FALSE(IsGzipData("<urlset/>"));
}

// A gzip sitemap is read as its text; a damaged one, or a bomb, gets one line.
TEST_F(PublishedSiteTest, GzipSitemaps) {
    site.Write("index.html", "");
    site.Write("sitemap.xml.gz", Gzipped("<urlset><url><loc>https://example.org/gone.html</loc></url></urlset>"));
    site.Write("robots.txt",
               "Sitemap: https://example.org/maps/bomb.xml.gz\n"
               "Sitemap: https://example.org/maps/damaged.xml.gz\n");
    site.Write("maps/bomb.xml.gz", Gzipped("<urlset>" + std::string(size_t(3) << 20, ' ') + "</urlset>"));
    site.Write("maps/damaged.xml.gz", Gzipped("<urlset></urlset>").substr(0, 15));
    settings.SiteUrl = "https://example.org/";
    settings.Hosting = "server";
    settings.MaxPageSizeMB = 1;
    EXPECT_EQ(TextLines(Check()),
              (Lines{kLinks + R("sitemap.xml.gz"), "- https://example.org/gone.html", "",
                     "Не удалось прочитать " + R("maps/bomb.xml.gz") + ": larger than 1048576 bytes once decompressed",
                     "Не удалось прочитать " + R("maps/damaged.xml.gz") + ": unexpected end of the compressed data", "",
                     kUnusedFiles, "+ " + R("index.html")}));
}

// GitHub Pages and Netlify serve NAME.html for the address NAME; the anchor is judged there.
TEST_F(PublishedSiteTest, ExtensionlessAddressesPerHost) {
    // Under GithubPages and Netlify, "about" is served by about.html, so only its missing anchor
    // is reported, and the finding targets about.html. Files and Server find no file named about.
    // "docs" reaches docs/index.html and the plain file "notes" is found as is, under every
    // profile.
    site.Write("index.html",
               "<a href=\"about\">1</a> <a href=\"about#team\">2</a> <a href=\"about#nosuch\">3</a>"
               " <a href=\"gone\">4</a> <a href=\"docs\">5</a> <a href=\"notes\">6</a>\n");
    site.Write("about.html", "<h2 id=\"team\">Team</h2>\n");
    site.Write("docs/index.html", "");
    site.Write("notes", "plain file without an extension");
    settings.ShowUnusedFiles = false;
    const std::pair<const char*, Lines> rows[] = {
        {"files", {kLinks + R("index.html"), "- about", "- about#nosuch", "- about#team", "- gone"}},
        {"server", {kLinks + R("index.html"), "- about", "- about#nosuch", "- about#team", "- gone"}},
        {"github-pages", {kLinks + R("index.html"), "- about#nosuch", "- gone"}},
        {"netlify", {kLinks + R("index.html"), "- about#nosuch", "- gone"}},
    };
    for (const auto& [hosting, expected] : rows) {
        settings.Hosting = hosting;
        const Report report = Check();
        EXPECT_EQ(TextLines(report), expected) << hosting;
        if (expected.size() == 3) {
            EXPECT_EQ(report.Findings[0].Target, R("about.html")) << hosting;
        }
    }
}

// Each host's own files are no files nothing refers to; the default keeps reporting them.
TEST_F(PublishedSiteTest, HostUsedFilesPerProfile) {
    // Each row lists the files left unreferenced. Server drops favicon.ico and the whole
    // .well-known folder, GithubPages also drops 404.html, CNAME and .nojekyll, and Netlify drops
    // 404.html and _redirects. index.html stays in every row because nothing links to it.
    for (const char* name : {"index.html", "404.html", "CNAME", ".nojekyll", "_redirects", "favicon.ico", ".well-known/x.txt"})
        site.Write(name, "");
    const std::pair<const char*, Lines> rows[] = {
        {"files", {".nojekyll", ".well-known/x.txt", "404.html", "CNAME", "_redirects", "favicon.ico", "index.html"}},
        {"server", {".nojekyll", "404.html", "CNAME", "_redirects", "index.html"}},
        {"github-pages", {"_redirects", "index.html"}},
        {"netlify", {".nojekyll", "CNAME", "index.html"}},
    };
    for (const auto& [hosting, unreferenced] : rows) {
        settings.Hosting = hosting;
        Lines expected = {kUnusedFiles};
        for (const std::string& file : unreferenced) expected.push_back("+ " + R(file));
        EXPECT_EQ(TextLines(Check()), expected) << hosting;
    }
}

}  // namespace
}  // namespace lm
