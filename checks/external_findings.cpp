/*
 * Turns the outcomes of external link checks into report findings, and reads those findings' texts
 * back. Each reported outcome becomes a kind plus a detail string built from fixed report texts.
 * ExternalDetailsOf splits such a detail into a status, a final address and an error.
 * FoldRepeatedErrors shortens connection errors that repeat on one host. The detail shapes built
 * here are the ones ExternalDetailsOf parses, so the two must change together.
 */
#include "checks/external_findings.h"

#include <unordered_map>

#include "checks/report_texts.h"
#include "platform/http_probe.h"

namespace lm {

namespace {

// The detail is the fixed prefix, then the final address, then the fixed text saying why.
// ExternalDetailsOf relies on this order to cut the address out.
std::string Redirect(const std::string& final_url, std::string_view why) {
    std::string out(kExternalRedirectTo);
    out += final_url;
    out += why;
    return out;
}

}  // namespace

// Moved and Unchecked are reported but not counted as failures. Every outcome has a case, so the
// return after the switch is reached only for a value outside the enum.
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
    // A working address gives no finding, and a Broken one keeps only its status, such as "404".
    case ExternalOutcome::Ok: return std::nullopt;
    case ExternalOutcome::Broken: return ExternalFinding{FindingKind::BrokenExternal, std::to_string(result.Status)};
    case ExternalOutcome::Timeout: return ExternalFinding{FindingKind::BrokenExternal, std::string(kExternalTimeout)};
    case ExternalOutcome::NoConnection:
        return ExternalFinding{FindingKind::BrokenExternal, std::string(kExternalNoConnection) + result.Error};
    case ExternalOutcome::BadRedirect:
        return ExternalFinding{FindingKind::BrokenExternal, Redirect(result.FinalUrl, kExternalBadRedirect)};
    case ExternalOutcome::InnerRedirect:
        return ExternalFinding{FindingKind::BrokenExternal, Redirect(result.FinalUrl, kExternalInnerRedirect)};
    case ExternalOutcome::Moved:
        return ExternalFinding{FindingKind::RedirectedExternal, Redirect(result.FinalUrl, kExternalMoved)};
    case ExternalOutcome::Unchecked:
        // Why it was not asked, when the checker says (a host that stopped answering).
        return ExternalFinding{FindingKind::UncheckedExternal,
                               result.Error.empty() ? std::string(kExternalUnchecked) : result.Error};
    }
    return std::nullopt;
}

ExternalFinding MissingAnchorFinding(std::string_view fragment) {
    return {FindingKind::BrokenExternalAnchor, std::string(kExternalNoAnchor) + std::string(fragment)};
}

ExternalDetails ExternalDetailsOf(FindingKind kind, std::string_view detail) {
    ExternalDetails out;
    // An unchecked entry's detail is left unparsed and yields empty details.
    if (kind == FindingKind::UncheckedExternal) return out;
    if (kind == FindingKind::BrokenExternalAnchor) {
        if (detail.starts_with(kExternalNoAnchor))
            out.Error = "no anchor #" + std::string(detail.substr(kExternalNoAnchor.size()));
        return out;
    }
    if (detail.starts_with(kExternalRedirectTo)) {
        // The address ends before the fixed text, so a comma inside it stays.
        const std::string_view rest = detail.substr(kExternalRedirectTo.size());
        if (detail.ends_with(kExternalMoved)) {
            out.FinalUrl = std::string(rest.substr(0, rest.size() - kExternalMoved.size()));
        } else if (detail.ends_with(kExternalInnerRedirect)) {
            out.FinalUrl = std::string(rest.substr(0, rest.size() - kExternalInnerRedirect.size()));
            out.Error = "redirect into a private network";
        } else {
            out.FinalUrl = std::string(rest.substr(0, rest.size() - kExternalBadRedirect.size()));
            out.Error = "redirect to a scheme other than http or https";
        }
    } else if (detail == kExternalTimeout) {
        out.Error = "timeout";
    } else if (detail.starts_with(kExternalNoConnection)) {
        out.Error = std::string(detail.substr(kExternalNoConnection.size()));
    } else if (!detail.empty() && detail.find_first_not_of("0123456789") == std::string_view::npos &&
               detail.size() < 10) {
        out.Status = std::stoi(std::string(detail));
    }
    return out;
}

void FoldRepeatedErrors(const std::vector<std::string>& urls, std::vector<ExternalResult>& results) {
    std::unordered_map<std::string, size_t> first;  // host and message without figures -> the first address
    // Results and addresses are paired by index; entries past the shorter list are left alone.
    for (size_t i = 0; i < results.size() && i < urls.size(); ++i) {
        ExternalResult& r = results[i];
        // Only connection errors that carry a message are folded; every other outcome keeps its
        // own text.
        if (r.Outcome != ExternalOutcome::NoConnection || r.Error.empty()) continue;
        std::string key = ParseHttpAddress(urls[i]).Host;
        if (key.empty()) continue;  // an address that could not be parsed has its own message
        key += '\n';
        // Digits are dropped from the message, so errors that differ only in figures share one
        // key.
        for (const char c : r.Error)
            if (c < '0' || c > '9') key += c;
        const auto [it, added] = first.try_emplace(std::move(key), i);
        // A later address on the same host with the same error refers to the first such address
        // instead of repeating the message. For example, of two addresses on one host that are
        // both refused, the second points to the first.
        if (!added) r.Error = std::string(kExternalSameAs) + urls[it->second];
    }
}

}  // namespace lm
