#include "checks/link_list_report.h"

#include <algorithm>

#include "analysis/markup.h"
#include "checks/read_failures.h"
#include "checks/report_lines.h"

namespace lm {

std::vector<std::string> BuildLinkListReport(const TPageLinks& links, bool alpha_order, std::string_view page_path) {
    // A page that could not be read is not one without links.
    if (!links.ReadError.empty() || links.TooLargeSize != 0)
        return {ReadFailureLine({std::string(page_path), links.ReadError, links.TooLargeSize})};
    std::vector<std::string> report;
    const auto section = [&](std::string_view header, std::string_view text) {
        const std::vector<std::string_view> entries = LoadLineText(text, alpha_order);
        if (entries.empty()) return;
        if (!report.empty()) report.emplace_back();
        report.emplace_back(header);
        report.insert(report.end(), entries.begin(), entries.end());
    };
    section("Подгружаемые ресурсы", links.LoadedResources);
    section("Ссылки на ресурсы", links.Links);
    // Form names are anchors too, but a form is not a place to jump to.
    section("Внутристраничные якори", SubtractLines(links.Anchors, links.FormNames));
    if (report.empty()) report.emplace_back("Страница не содержит никаких ссылок.");
    return report;
}

LinkListSections BuildLinkListSections(const TPageLinks& links, bool alpha_order) {
    LinkListSections out;
    const auto section = [&](std::string_view text, const std::vector<LineNumber>& lines,
                             const std::string_view* left_out, std::vector<LinkListEntry>& entries) {
        std::vector<std::string_view> kept;
        std::vector<LineNumber> kept_lines;
        size_t index = 0;
        const std::vector<std::string_view> removed = left_out ? SplitLineViews(*left_out) : std::vector<std::string_view>();
        for (const std::string_view e : SplitLineViews(text)) {
            const LineNumber line = EntryLine(lines, index++);
            if (std::find(removed.begin(), removed.end(), e) != removed.end()) continue;
            kept.push_back(e);
            kept_lines.push_back(line);
        }
        for (const size_t k : OrderedIndexes(kept, alpha_order)) entries.push_back({std::string(kept[k]), kept_lines[k]});
    };
    section(links.LoadedResources, links.LoadedResourceLines, nullptr, out.LoadedResources);
    section(links.Links, links.LinkLines, nullptr, out.Links);
    const std::string_view forms = links.FormNames;
    section(links.Anchors, links.AnchorLines, &forms, out.Anchors);
    return out;
}

std::string LinkListCaption(std::string_view page_path) {
    std::string caption = "Список ссылок для ";
    caption.append(page_path);
    return caption;
}

std::string LinkListFileName(std::string_view page_path) { return FileNameWithoutExt(page_path) + ".txt"; }

}  // namespace lm
