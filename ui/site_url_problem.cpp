#include "ui/site_url_problem.h"

#include "analysis/site_address.h"
#include "ui/text_conversion.h"

namespace lm::ui {

QString SiteUrlProblem(const std::string& url) {
    if (url.empty()) return {};
    std::string why;
    if (NormalizedSiteUrl(url, &why)) return {};
    return QStringLiteral("Адрес сайта «%1» не подходит: %2.").arg(Utf8(url), Utf8(why));
}

}  // namespace lm::ui
