#pragma once
// What is wrong with the site's address of the settings, in the window's
// words around the parser's own: one place for every window that asks.

#include <QString>

#include <string>

namespace lm::ui {

// Empty when `url` is empty (no address) or an address the checks can use;
// otherwise the sentence that names the address and what is wrong with it.
QString SiteUrlProblem(const std::string& url);

}  // namespace lm::ui
