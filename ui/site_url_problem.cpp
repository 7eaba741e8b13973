#include "ui/site_url_problem.h"

#include "platform/site_url.h"
#include "settings/settings.h"
#include "ui/text_conversion.h"

namespace lm::ui {

QString SiteUrlProblem(const std::string& url) {
    if (url.empty()) return {};
    const lm::SiteUrlProblem problem = ParseSiteUrl(url).Problem;
    if (problem == lm::SiteUrlProblem::None) return {};
    return QStringLiteral("Адрес сайта «%1» не подходит: %2.").arg(Utf8(url), Utf8(SiteUrlProblemTextRu(problem)));
}

QString HostingProblem(const std::string& hosting) {
    if (HostingFromName(hosting)) return {};
    return Utf8(UnknownHostingTextRu(hosting));
}

QString SiteSettingsProblem(const TSettings& settings) {
    QString out = SiteUrlProblem(settings.SiteUrl);
    if (const QString hosting = HostingProblem(settings.Hosting); !hosting.isEmpty()) {
        if (!out.isEmpty()) out += QStringLiteral("\n\n");
        out += hosting;
    }
    return out;
}

}  // namespace lm::ui
