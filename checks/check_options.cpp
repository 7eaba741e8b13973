/*
 * Turns the saved settings into the typed options the checks read. Each field is copied or mapped
 * to its enum, and the page size limit is turned into bytes. The site address is parsed only when
 * NormalizedSiteUrl accepts it.
 */
#include "checks/check_options.h"

namespace lm {

namespace {

// The largest page the settings let be read, in bytes (a megabyte is 1,048,576 bytes).
std::uint64_t PageSizeLimitOf(const TSettings& settings) {
    // A limit of zero or less falls back to the default. For example, 3 MB gives 3 << 20 =
    // 3,145,728 bytes.
    const int megabytes = settings.MaxPageSizeMB > 0 ? settings.MaxPageSizeMB : kDefaultMaxPageSizeMB;
    return std::uint64_t(megabytes) << 20;
}

}  // namespace

CheckOptions OptionsOf(const TSettings& settings) {
    CheckOptions o;
    o.Recursive = settings.RecursiveScan;
    o.Reading = settings.Html5Reading ? PageReading::Html5 : PageReading::Lines;
    o.PageSizeLimit = PageSizeLimitOf(settings);
    o.UnusedAnchors = settings.ShowUnusedAnchors;
    o.UnusedFiles = settings.ShowUnusedFiles;
    o.ExclusionFolders = settings.ExclusionFolders;
    // Any encoding value other than the Windows-1251 one reads pages as UTF-8.
    o.Encoding = settings.YoEncoding == kYoEncodingWindows1251 ? PageEncoding::Windows1251 : PageEncoding::Utf8;
    o.Doubtful = settings.CheckEYoWords;
    o.AlphaOrder = settings.AlphaOrder;
    o.ExternalLinks = settings.CheckExternalLinks;
    o.ExternalFragments = settings.CheckExternalFragments;
    // A hosting name that HostingFromName does not know falls back to plain files.
    o.HostingProfile = HostingFromName(settings.Hosting).value_or(Hosting::Files);
    // An empty address leaves both Address and AddressProblem at their defaults.
    if (!settings.SiteUrl.empty()) {
        if (NormalizedSiteUrl(settings.SiteUrl, &o.AddressProblem)) o.Address = ParseSiteAddress(settings.SiteUrl);
    }
    return o;
}

}  // namespace lm
