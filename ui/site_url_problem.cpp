/*
 * Turns the site-address parser's problem codes and an unknown hosting name into sentences for the
 * windows, and joins both checks on the settings.
 */
#include "ui/site_url_problem.h"

#include "platform/site_url.h"
#include "settings/settings.h"
#include "ui/text_conversion.h"

namespace lm::ui {

QString SiteUrlProblemWords(lm::SiteUrlProblem problem) {
    using P = lm::SiteUrlProblem;
    switch (problem) {
    case P::None: return {};
    // Each case adds the window's words for one parser problem; None gives an empty string, so
    // callers can test with isEmpty.
    case P::Scheme: return QStringLiteral("адрес сайта должен начинаться с http:// или https://");
    case P::UserInfo: return QStringLiteral("в адресе сайта не бывает имени пользователя или пароля перед сервером");
    case P::NoHost: return QStringLiteral("после // не указан сервер");
    case P::BadHost: return QStringLiteral("сервер указан неверно: это не доменное имя и не IP-адрес");
    case P::ControlInHost: return QStringLiteral("в имени сервера %-коды обозначают управляющие символы");
    case P::Port: return QStringLiteral("порт должен быть числом от 1 до 65535");
    case P::QueryOrFragment: return QStringLiteral("в адресе сайта не бывает запроса (?) или якоря (#)");
    case P::BadPath: return QStringLiteral("в пути есть пробел или обратная косая черта");
    }
    // Reached only for a value outside the enum's cases.
    return {};
}

QString SiteUrlProblem(const std::string& url) {
    // An empty address is not a problem here; nothing is parsed.
    if (url.empty()) return {};
    const lm::SiteUrlProblem problem = ParseSiteUrl(url).Problem;
    if (problem == lm::SiteUrlProblem::None) return {};
    return QStringLiteral("Адрес сайта «%1» не подходит: %2.").arg(Utf8(url), SiteUrlProblemWords(problem));
}

QString HostingProblem(const std::string& hosting) {
    // A name HostingFromName accepts gives no sentence.
    if (HostingFromName(hosting)) return {};
    return QStringLiteral(
               "Неизвестное место публикации сайта «%1» (Hosting): возможны files, server, github-pages и "
               "netlify.")
        .arg(Utf8(hosting));
}

// When both are wrong, the address sentence comes first, then a blank line, then the hosting
// sentence; when both are right the result is empty.
QString SiteSettingsProblem(const TSettings& settings) {
    QString out = SiteUrlProblem(settings.SiteUrl);
    if (const QString hosting = HostingProblem(settings.Hosting); !hosting.isEmpty()) {
        if (!out.isEmpty()) out += QStringLiteral("\n\n");
        out += hosting;
    }
    return out;
}

}  // namespace lm::ui
