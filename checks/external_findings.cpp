#include "checks/external_findings.h"

#include <unordered_map>

#include "platform/http_probe.h"

namespace lm {

namespace {

constexpr std::string_view kTimeout = "тайм-аут";
constexpr std::string_view kNoConnection = "нет соединения: ";
constexpr std::string_view kRedirectTo = "→ ";
constexpr std::string_view kMoved = ", перемещено навсегда";
constexpr std::string_view kBadRedirect = ", перенаправление не по http";
constexpr std::string_view kInnerRedirect = ", перенаправление во внутреннюю сеть";
constexpr std::string_view kUnchecked = "не проверено";
constexpr std::string_view kSameAs = "то же, что у ";
constexpr std::string_view kNoAnchor = "нет якоря #";

std::string Redirect(const std::string& final_url, std::string_view why) {
    std::string out(kRedirectTo);
    out += final_url;
    out += why;
    return out;
}

}  // namespace

bool IsFailedExternal(ExternalOutcome outcome) {
    switch (outcome) {
    case ExternalOutcome::Broken:
    case ExternalOutcome::Timeout:
    case ExternalOutcome::NoConnection:
    case ExternalOutcome::BadRedirect:
    case ExternalOutcome::InnerRedirect: return true;
    case ExternalOutcome::Ok:
    case ExternalOutcome::Moved:
    case ExternalOutcome::Unchecked: return false;
    }
    return false;
}

std::optional<ExternalFinding> ExternalFindingOf(const ExternalResult& result) {
    switch (result.Outcome) {
    case ExternalOutcome::Ok: return std::nullopt;
    case ExternalOutcome::Broken: return ExternalFinding{FindingKind::BrokenExternal, std::to_string(result.Status)};
    case ExternalOutcome::Timeout: return ExternalFinding{FindingKind::BrokenExternal, std::string(kTimeout)};
    case ExternalOutcome::NoConnection:
        return ExternalFinding{FindingKind::BrokenExternal, std::string(kNoConnection) + result.Error};
    case ExternalOutcome::BadRedirect:
        return ExternalFinding{FindingKind::BrokenExternal, Redirect(result.FinalUrl, kBadRedirect)};
    case ExternalOutcome::InnerRedirect:
        return ExternalFinding{FindingKind::BrokenExternal, Redirect(result.FinalUrl, kInnerRedirect)};
    case ExternalOutcome::Moved:
        return ExternalFinding{FindingKind::RedirectedExternal, Redirect(result.FinalUrl, kMoved)};
    case ExternalOutcome::Unchecked:
        // Why it was not asked, when the checker says (a host that stopped answering).
        return ExternalFinding{FindingKind::UncheckedExternal,
                               result.Error.empty() ? std::string(kUnchecked) : result.Error};
    }
    return std::nullopt;
}

ExternalFinding MissingAnchorFinding(std::string_view fragment) {
    return {FindingKind::BrokenExternalAnchor, std::string(kNoAnchor) + std::string(fragment)};
}

ExternalDetails ExternalDetailsOf(FindingKind kind, std::string_view detail) {
    ExternalDetails out;
    if (kind == FindingKind::UncheckedExternal) return out;
    if (kind == FindingKind::BrokenExternalAnchor) {
        if (detail.starts_with(kNoAnchor)) out.Error = "no anchor #" + std::string(detail.substr(kNoAnchor.size()));
        return out;
    }
    if (detail.starts_with(kRedirectTo)) {
        // The address ends before the fixed text, so a comma inside it stays.
        const std::string_view rest = detail.substr(kRedirectTo.size());
        if (detail.ends_with(kMoved)) {
            out.FinalUrl = std::string(rest.substr(0, rest.size() - kMoved.size()));
        } else if (detail.ends_with(kInnerRedirect)) {
            out.FinalUrl = std::string(rest.substr(0, rest.size() - kInnerRedirect.size()));
            out.Error = "redirect into a private network";
        } else {
            out.FinalUrl = std::string(rest.substr(0, rest.size() - kBadRedirect.size()));
            out.Error = "redirect to a scheme other than http or https";
        }
    } else if (detail == kTimeout) {
        out.Error = "timeout";
    } else if (detail.starts_with(kNoConnection)) {
        out.Error = std::string(detail.substr(kNoConnection.size()));
    } else if (!detail.empty() && detail.find_first_not_of("0123456789") == std::string_view::npos &&
               detail.size() < 10) {
        out.Status = std::stoi(std::string(detail));
    }
    return out;
}

void FoldRepeatedErrors(const std::vector<std::string>& urls, std::vector<ExternalResult>& results) {
    std::unordered_map<std::string, size_t> first;  // host and message without figures -> the first address
    for (size_t i = 0; i < results.size() && i < urls.size(); ++i) {
        ExternalResult& r = results[i];
        if (r.Outcome != ExternalOutcome::NoConnection || r.Error.empty()) continue;
        std::string key = ParseHttpAddress(urls[i]).Host;
        if (key.empty()) continue;  // an address that could not be parsed has its own message
        key += '\n';
        for (const char c : r.Error)
            if (c < '0' || c > '9') key += c;
        const auto [it, added] = first.try_emplace(std::move(key), i);
        if (!added) r.Error = std::string(kSameAs) + urls[it->second];
    }
}

}  // namespace lm
