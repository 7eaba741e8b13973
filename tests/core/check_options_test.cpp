// The settings typed once for the checks: the address parsed with why it
// was refused, the host and the code page as enums.

#include <gtest/gtest.h>

#include "checks/check_options.h"

namespace lm {
namespace {

TEST(CheckOptions, SettingsTypedOnce) {
    struct Row {
        const char* site_url;
        const char* hosting;
        const char* encoding;
        const char* base_path;  // of the parsed address; nullptr when there is none
        bool refused;           // the address was given and refused, with why
        Hosting host;
        PageEncoding page_encoding;
    };
    const Row rows[] = {
        {"", "files", kYoEncodingUtf8, nullptr, false, Hosting::Files, PageEncoding::Utf8},
        {"https://example.org/docs/", "github-pages", kYoEncodingWindows1251, "/docs/", false, Hosting::GithubPages,
         PageEncoding::Windows1251},
        {"https://example.org/?q", "netlify", kYoEncodingUtf8, nullptr, true, Hosting::Netlify, PageEncoding::Utf8},
        {"example.org", "no-such-host", kYoEncodingUtf8, nullptr, true, Hosting::Files, PageEncoding::Utf8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.site_url);
        TSettings settings;
        settings.SiteUrl = row.site_url;
        settings.Hosting = row.hosting;
        settings.YoEncoding = row.encoding;
        settings.Html5Reading = true;
        settings.MaxPageSizeMB = 3;
        const CheckOptions o = OptionsOf(settings);
        EXPECT_EQ(o.Address.has_value(), row.base_path != nullptr);
        if (o.Address && row.base_path) EXPECT_EQ(o.Address->BasePath, row.base_path);
        EXPECT_EQ(o.AddressProblem != SiteUrlProblem::None, row.refused);
        EXPECT_EQ(o.HostingProfile, row.host);
        EXPECT_EQ(o.Encoding, row.page_encoding);
        EXPECT_EQ(o.Reading, PageReading::Html5);
        EXPECT_EQ(o.PageSizeLimit, 3u << 20);
    }
}

}  // namespace
}  // namespace lm
