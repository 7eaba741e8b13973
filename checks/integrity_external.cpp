// The network phase of the integrity check, between its passes, and the
// findings of the external addresses.
#include "checks/integrity_run.h"

#include <algorithm>

#include "analysis/char_refs.h"
#include "analysis/line_text.h"
#include "checks/external_anchors.h"
#include "checks/external_findings.h"
#include "platform/line_number.h"
#include "platform/text.h"

namespace lm::integrity {

// Excluded addresses stay in the map as kExcludedUrl, so a repeat skips the regex search. With
// fragments on, m_external_fragments grows in step with m_external_urls. Adding "u" twice with
// fragment "f" gives one address with fragments {"f"}.
void IntegrityRun::AddExternalUrl(std::string url, std::string fragment) {
    const auto [it, added] = m_external_index.try_emplace(std::move(url), kExcludedUrl);
    if (added) {
        for (const std::regex& pattern : m_excluded_urls)
            if (std::regex_search(it->first, pattern)) return;
        it->second = std::uint32_t(m_external_urls.size());
        m_external_urls.push_back(it->first);
        if (m_external_fragments_on) m_external_fragments.emplace_back();
    }
    if (fragment.empty() || it->second == kExcludedUrl) return;
    std::vector<std::string>& fragments = m_external_fragments[it->second];
    if (std::find(fragments.begin(), fragments.end(), fragment) == fragments.end())
        fragments.push_back(std::move(fragment));
}

// Character references are decoded only for the Lines reading outside style sheets. The first pass
// and AddExternalFindings both go through this, so their keys match.
std::string IntegrityRun::LookedUpFragmentOf(std::string_view e, bool in_style_sheet) const {
    const std::string_view entry = TrimView(e);
    if (m_reading != PageReading::Lines || in_style_sheet || entry.find('&') == std::string_view::npos)
        return std::string(LookedUpFragment(entry));
    return std::string(LookedUpFragment(DecodeCharRefs(entry)));
}

std::string IntegrityRun::RequestUrlOf(std::string_view e, bool in_style_sheet) const {
    if (m_reading != PageReading::Lines || in_style_sheet || e.find('&') == std::string_view::npos)
        return ExternalRequestUrl(e);
    return ExternalRequestUrl(DecodeCharRefs(e));
}

// Style sheets are known only after the first pass, so their external resources are added here,
// just before the single call to the checker.
bool IntegrityRun::AskAboutExternalUrls() {
    if (!m_external_counts) return true;
    for (const StyleSheet* sheet : m_sheet_order)
        ForEachEntry(sheet->Links.LoadedResources, [&](std::string_view e) {
            if (IsExternalEntry(e)) AddExternalUrl(ExternalRequestUrl(e));
        });
    if (m_external_urls.empty()) return true;
    bool stopped = false;
    // The flag latches: after one false, every later call answers false.
    const ExternalProgress progress = [&](size_t done, size_t total) {
        stopped = stopped || (m_external.Progress && !m_external.Progress(done, total));
        return !stopped;
    };
    if (m_external_fragments_on) {
        ExternalLinkOptions options = m_options.External;
        // The fragments are moved out, so no address may be added after this.
        options.Fragments = std::move(m_external_fragments);
        m_external_results = m_external.Checker(m_external_urls, options, progress);
    } else {
        m_external_results = m_external.Checker(m_external_urls, m_options.External, progress);
    }
    // The front ends learn of a stop here, and no step asks them again.
    m_stopped_in_network = stopped;
    m_external_counts->Stopped = stopped;
    // An address the checker gave no answer for was not checked.
    m_external_results.resize(m_external_urls.size());
    for (const ExternalResult& result : m_external_results) {
        m_external_counts->Head += result.Heads;
        m_external_counts->Get += result.Gets;
        // Only the first no-network error is kept.
        if (result.NoNetwork && m_external_counts->Offline.empty()) m_external_counts->Offline = result.Error;
        if (result.Outcome == ExternalOutcome::Unchecked) {
            ++m_external_counts->Unchecked;
            continue;
        }
        ++m_external_counts->Checked;
        if (IsFailedExternal(result.Outcome)) ++m_external_counts->Failed;
    }
    FoldRepeatedErrors(m_external_urls, m_external_results);
    return true;
}

// Entries are walked with their own line numbers. `seen` is shared across one page's calls, so an
// entry written twice is reported once.
void IntegrityRun::AddExternalFindings(FindingList& found, const std::function<std::uint32_t()>& path,
                                       std::string_view text, const std::vector<LineNumber>& lines, bool in_style_sheet,
                                       StringSet& seen) const {
    size_t index = 0;
    ForEachEntry(text, [&](std::string_view e) {
        const LineNumber line = EntryLine(lines, index++);
        if (!IsExternalEntry(e)) return;
        const auto it = m_external_index.find(RequestUrlOf(e, in_style_sheet));
        if (it == m_external_index.end() || it->second == kExcludedUrl) return;
        const ExternalResult& result = m_external_results[it->second];
        // Without a network the report says so once, not per address.
        if (result.NoNetwork) return;
        std::optional<ExternalFinding> finding = ExternalFindingOf(result);
        if (m_external_fragments_on && !result.MissingFragments.empty()) {
            const std::string fragment = LookedUpFragmentOf(e, in_style_sheet);
            const auto& missing = result.MissingFragments;
            // A fragment the page asked for that the target lacks replaces the address's own
            // finding.
            if (!fragment.empty() && std::find(missing.begin(), missing.end(), fragment) != missing.end())
                finding = MissingAnchorFinding(fragment);
        }
        if (finding && seen.insert(std::string(e)).second)
            found.Add(finding->Kind, path(), line, e, finding->Detail, in_style_sheet);
    });
}

}  // namespace lm::integrity
