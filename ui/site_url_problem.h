#pragma once
// What is wrong with the site's address or hosting profile of the settings,
// in the window's words around the parser's own: one place for every window
// that asks.

#include <QString>

#include <string>

namespace lm {
class TSettings;
}

namespace lm::ui {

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
