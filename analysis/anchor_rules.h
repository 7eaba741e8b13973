#pragma once
// Anchors that a page's own scripts make work, which a browser with scripts
// on lands on although no element declares them.

#include <optional>
#include <string_view>
#include <utility>

namespace lm {

// The two line numbers of a fragment that names a range of lines, "N-M"
// (digits on both sides), as source viewers highlight them by script once
// the page declares ids N and M; nothing for any other fragment.
std::optional<std::pair<std::string_view, std::string_view>> LineRangeAnchor(std::string_view anchor);

}  // namespace lm
