#include "checks/site_settings.h"

#include "analysis/site_address.h"

namespace lm {

std::string SiteUrlMessageRu(std::string_view url) {
    if (url.empty()) return {};
    const SiteUrlProblem problem = ParseSiteUrl(url).Problem;
    if (problem == SiteUrlProblem::None) return {};
    return "Адрес сайта «" + std::string(url) + "» не подходит: " + SiteUrlProblemTextRu(problem) +
           ". Пример: https://example.org/docs/.";
}

std::string SiteSettingsProblemRu(const TSettings& settings) {
    std::string out = SiteUrlMessageRu(settings.SiteUrl);
    if (!HostingFromName(settings.Hosting)) {
        if (!out.empty()) out += "\n\n";
        out += UnknownHostingTextRu(settings.Hosting);
    }
    return out;
}

}  // namespace lm
