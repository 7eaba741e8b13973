#pragma once
// How the answers about the site's links to other sites show in a report: a
// finding per failing address, its report line's text in parentheses kept as
// the finding's target, and the same text taken apart for structured output.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/external_links.h"
#include "checks/findings.h"

namespace lm {

// The finding of an address's result and the text in the parentheses of its
// line: "404", "тайм-аут", "нет соединения: <why>", "→ <address>, перемещено
// навсегда", "→ <address>, перенаправление не по http", "→ <address>,
// перенаправление во внутреннюю сеть", "не проверено" or why it was not.
// Nothing for a success.
struct ExternalFinding {
    FindingKind Kind = FindingKind::BrokenExternal;
    std::string Detail;
};
std::optional<ExternalFinding> ExternalFindingOf(const ExternalResult& result);

// The finding of a link whose page was reached but lacks the anchor
// `fragment`: "нет якоря #<fragment>".
ExternalFinding MissingAnchorFinding(std::string_view fragment);

// Whether the result is a failure the report counts as unreachable.
bool IsFailedExternal(ExternalOutcome outcome);

// What the text in parentheses of an external finding says, field by field:
// the final status of a broken address, why no answer came (a timeout, the
// transfer library's message, a redirect to another scheme), and where a
// redirect led; each empty when the text does not tell it.
struct ExternalDetails {
    std::optional<int> Status;
    std::optional<std::string> Error;
    std::optional<std::string> FinalUrl;
};
ExternalDetails ExternalDetailsOf(FindingKind kind, std::string_view detail);

// Addresses of one host that got no connection for the same reason (the
// transfer library's message, its figures aside) keep the message at the
// first of them, in the order of `urls`; the others name that address
// instead, so a report does not repeat one sentence per address.
void FoldRepeatedErrors(const std::vector<std::string>& urls, std::vector<ExternalResult>& results);

}  // namespace lm
