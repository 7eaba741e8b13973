#include "checks/link_list_report.h"

#include <algorithm>

#include "analysis/line_text.h"
#include "analysis/markup.h"
#include "checks/read_failures.h"
#include "checks/report_texts.h"
#include "platform/files.h"

namespace lm {

Report LinkListReport(const TPageLinks& links, bool alpha_order, std::string_view page_path) {
    Report report{ReportKind::LinkList, std::string(kLinkListCaption) + std::string(page_path),
                  std::string(kLinkListSaveTitle), FileNameWithoutExt(page_path) + ".txt"};
    FindingList& found = report.Findings;
    const std::uint32_t page = found.AddPath(page_path);
    // A page that could not be read is not one without links.
    if (!links.ReadError.empty() || links.TooLargeSize != 0) {
        if (links.TooLargeSize != 0)
            found.Add(FindingKind::PageTooLarge, page, 0, std::to_string(links.TooLargeSize));
        else
            found.Add(FindingKind::Unreadable, page, 0, links.ReadError);
        RenderLines(report);
        return report;
    }
    const auto section = [&](FindingKind kind, std::string_view text, const std::vector<LineNumber>& lines,
                             std::string_view left_out) {
        const std::vector<std::string_view> removed = SplitLineViews(left_out);
        const size_t first = found.size();
        size_t index = 0;
        // The entries are walked, not listed: a page of millions of links holds them once.
        ForEachEntry(text, [&](std::string_view e) {
            const LineNumber line = EntryLine(lines, index++);
            if (std::find(removed.begin(), removed.end(), e) == removed.end()) found.Add(kind, page, line, e);
        });
        if (alpha_order) found.SortEntriesFrom(first);
    };
    section(FindingKind::ListedResource, links.LoadedResources, links.LoadedResourceLines, {});
    section(FindingKind::ListedLink, links.Links, links.LinkLines, {});
    // Form names are anchors too, but a form is not a place to jump to.
    section(FindingKind::ListedAnchor, links.Anchors, links.AnchorLines, links.FormNames);
    RenderLines(report);
    return report;
}

}  // namespace lm
