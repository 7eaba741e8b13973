/*
 * Splits an "N-M" fragment at its first dash into two nonempty all-digit parts: "12-30" gives "12"
 * and "30", while "12-", "-5" or "1-2-3" give nothing.
 */
#include "analysis/anchor_rules.h"

namespace lm {

std::optional<std::pair<std::string_view, std::string_view>> LineRangeAnchor(std::string_view anchor) {
    const size_t dash = anchor.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == anchor.size()) return std::nullopt;
    const std::string_view from = anchor.substr(0, dash), to = anchor.substr(dash + 1);
    const auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    if (!digits(from) || !digits(to)) return std::nullopt;
    return std::pair{from, to};
}

}  // namespace lm
