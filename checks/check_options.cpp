#include "checks/check_options.h"

#include "checks/page_reading.h"

namespace lm {

CheckOptions OptionsOf(const TSettings& settings) {
    CheckOptions o;
    o.Recursive = settings.RecursiveScan;
    o.Reading = PageReadingOf(settings);
    o.PageSizeLimit = PageSizeLimitOf(settings);
    o.UnusedAnchors = settings.ShowUnusedAnchors;
    o.UnusedFiles = settings.ShowUnusedFiles;
    o.ExclusionFolders = settings.ExclusionFolders;
    o.Encoding = settings.YoEncoding == kYoEncodingWindows1251 ? PageEncoding::Windows1251 : PageEncoding::Utf8;
    o.Doubtful = settings.CheckEYoWords;
    o.AlphaOrder = settings.AlphaOrder;
    o.ExternalLinks = settings.CheckExternalLinks;
    o.HostingProfile = HostingFromName(settings.Hosting).value_or(Hosting::Files);
    if (!settings.SiteUrl.empty()) {
        if (NormalizedSiteUrl(settings.SiteUrl, &o.AddressProblem)) o.Address = ParseSiteAddress(settings.SiteUrl);
    }
    return o;
}

}  // namespace lm
