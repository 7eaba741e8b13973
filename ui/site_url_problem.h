#pragma once
// What is wrong with the site's address or hosting profile of the settings,
// in the window's words around the parser's own: one place for every window
// that asks.

#include <QString>

#include <string>

#include "platform/site_url.h"

namespace lm {
class TSettings;
}

namespace lm::ui {

// What a problem of the site's address is ("порт должен быть числом от 1 до
// 65535"); empty for None.
QString SiteUrlProblemWords(lm::SiteUrlProblem problem);

// Empty when `url` is empty (no address) or an address the checks can use;
// otherwise the sentence that names the address and what is wrong with it.
QString SiteUrlProblem(const std::string& url);

// Empty when `hosting` names a hosting profile; otherwise the sentence that
// names the value and the profiles there are.
QString HostingProblem(const std::string& hosting);

// What is wrong with the settings' site address and hosting profile, one
// paragraph each; empty when a check can use both.
QString SiteSettingsProblem(const TSettings& settings);

}  // namespace lm::ui
