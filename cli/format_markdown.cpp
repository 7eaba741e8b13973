/*
 * Writes a Markdown report: a table of counts by kind, then for sizes a table of page weights,
 * then one section per page listing its findings. Counts and sections cover only ReportedKinds.
 * MarkdownEscape runs over every page name, message and Russian title, so none of them can break
 * the tables or headings.
 */
#include "cli/format_markdown.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/text.h"

namespace lm::cli {

std::string MarkdownEscape(std::string_view text) {
    bool valid = true;
    const std::string utf8 = ReplaceInvalidUtf8(text, valid);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        // Line breaks and tabs become spaces so a value stays on one table row, and "<" and "&"
        // become entities so no HTML forms. The NUL check below is needed because strchr also
        // matches the string's terminator.
        if (c == '\n' || c == '\r' || c == '\t') out += ' ';
        else if (c == '<') out += "&lt;";
        else if (c == '&') out += "&amp;";
        else if (c != '\0' && std::strchr("\\`*_{}[]()#+-.!|>~\"'", c)) out += std::string("\\") + c;
        else out += c;
    }
    return out;
}

namespace {

std::string Kilobytes(long long bytes) {
    // Rounds to the nearest tenth of a KB, 512 being half of 1024: 1536 bytes give 15 tenths, "1.5
    // KB", and 1000 bytes give 10, "1.0 KB".
    const long long tenths = (bytes * 10 + 512) / 1024;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " KB";
}

void WriteSizes(const FormatRun& run, std::ostream& out) {
    std::vector<const FormatPage*> pages;
    long long sum = 0;
    for (const FormatPage& page : run.Pages) {
        // Pages of unknown weight (-1) are left out of the count, the sum and the average.
        if (page.Bytes < 0) continue;
        pages.push_back(&page);
        sum += page.Bytes;
    }
    // Sorted heaviest first, so front is the largest and back the smallest; the sort is stable, so
    // equal weights keep page-list order.
    std::stable_sort(pages.begin(), pages.end(), [](auto* a, auto* b) { return a->Bytes > b->Bytes; });
    out << "| Pages | Smallest | Average | Largest |\n|---:|---:|---:|---:|\n";
    if (pages.empty()) {
        out << "| 0 | | | |\n";
        return;
    }
    // The average is the byte sum divided as integers, before Kilobytes rounds it.
    out << "| " << pages.size() << " | " << Kilobytes(pages.back()->Bytes) << " | "
        << Kilobytes(sum / (long long)pages.size()) << " | " << Kilobytes(pages.front()->Bytes) << " |\n\n";
    out << "### Heaviest pages\n\n| Page | Weight |\n|---|---:|\n";
    // Lists at most kMarkdownUnfolded of the heaviest pages.
    for (size_t i = 0; i < pages.size() && i < kMarkdownUnfolded; ++i)
        out << "| " << MarkdownEscape(pages[i]->Caption) << " | " << Kilobytes(pages[i]->Bytes) << " |\n";
}

}  // namespace

void WriteMarkdown(const FormatRun& run, std::ostream& out) {
    out << "## linkmeter-cli " << run.Command << "\n\n";
    const std::vector<FindingKind>& kinds = ReportedKinds();
    const FindingList empty;
    const FindingList& findings = run.Findings ? *run.Findings : empty;
    const std::vector<long long> counts = CountsByKind(findings);
    long long total = 0;
    for (const long long n : counts) total += n;
    // The total counts only ReportedKinds, so a run whose findings are all of other kinds still
    // prints "No findings."
    if (total == 0) {
        out << "No findings.\n";
    } else {
        out << "| Kind | Вид | Findings |\n|---|---|---:|\n";
        for (size_t k = 0; k < kinds.size(); ++k) {
            if (counts[k] == 0) continue;
            const KindText text = KindTextOf(kinds[k]);
            out << "| `" << text.Id << "` | " << MarkdownEscape(text.Russian) << " | " << counts[k] << " |\n";
        }
        out << "| **Total** | **Всего** | **" << total << "** |\n";
    }
    if (run.Command == "sizes") {
        out << '\n';
        WriteSizes(run, out);
    }
    // The pages in the order of their first finding, each with its findings in the report's order.
    std::vector<std::string> pages;
    std::unordered_map<std::string, std::vector<size_t>> of_page;
    for (size_t i = 0; i < findings.size(); ++i) {
        if (std::find(kinds.begin(), kinds.end(), findings.KindAt(i)) == kinds.end()) continue;
        const std::string page = PageOf(run, findings[i]);
        // try_emplace adds an empty list only for a new page, which is also the moment the page
        // joins the order list.
        auto [it, added] = of_page.try_emplace(page);
        if (added) pages.push_back(page);
        it->second.push_back(i);
    }
    for (const std::string& page : pages) {
        const std::vector<size_t>& list = of_page[page];
        out << "\n### " << MarkdownEscape(page) << "\n\n";
        // A page with more than kMarkdownUnfolded findings has its list folded into a details
        // element headed by the count.
        const bool fold = list.size() > kMarkdownUnfolded;
        if (fold) out << "<details><summary>" << list.size() << " findings</summary>\n\n";
        for (const size_t i : list) {
            const Finding f = findings[i];
            out << "- **" << FindingKindName(f.Kind) << "**";
            if (f.Line > 0) out << " line " << f.Line;
            out << ": " << MarkdownEscape(FindingMessage(f)) << '\n';
        }
        if (fold) out << "\n</details>\n";
    }
}

}  // namespace lm::cli
