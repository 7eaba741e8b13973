#include "checks/link_list_report.h"

#include "analysis/markup.h"
#include "checks/report_lines.h"

namespace lm {

std::vector<std::string> BuildLinkListReport(const TPageLinks& links, bool alpha_order) {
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

std::string LinkListCaption(std::string_view page_path) {
    std::string caption = "Список ссылок для ";
    caption.append(page_path);
    return caption;
}

std::string LinkListFileName(std::string_view page_path) { return FileNameWithoutExt(page_path) + ".txt"; }

}  // namespace lm
