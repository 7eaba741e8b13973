#include "checks/read_failures.h"

#include <iterator>

#include "analysis/page_list.h"

namespace lm {

std::string ReadFailureLine(const ReadFailure& failure) {
    if (failure.TooLargeSize != 0)
        return "Страница слишком велика для проверки: " + failure.Path + " (" + std::to_string(failure.TooLargeSize) +
               " байт)";
    return "Не удалось прочитать " + failure.Path + ": " + failure.Reason;
}

std::vector<ReadFailure> UnreadablePages(const std::vector<PageEntry>& pages, std::string_view folder_text) {
    std::vector<ReadFailure> failures;
    for (const PageEntry& page : pages)
        if (page.CachedLinks && (!page.CachedLinks->ReadError.empty() || page.CachedLinks->TooLargeSize != 0))
            failures.push_back(
                {PagePath(folder_text, page), page.CachedLinks->ReadError, page.CachedLinks->TooLargeSize});
    return failures;
}

void PrependReadFailures(const std::vector<ReadFailure>& failures, std::vector<std::string>& lines,
                         std::vector<Finding>& findings) {
    if (failures.empty()) return;
    std::vector<std::string> head;
    std::vector<Finding> found;
    for (const ReadFailure& f : failures) {
        head.push_back(ReadFailureLine(f));
        if (f.TooLargeSize != 0)
            found.push_back({FindingKind::PageTooLarge, f.Path, 0, std::to_string(f.TooLargeSize), {}});
        else
            found.push_back({FindingKind::Unreadable, f.Path, 0, f.Reason, {}});
    }
    if (!lines.empty()) head.emplace_back();
    lines.insert(lines.begin(), std::make_move_iterator(head.begin()), std::make_move_iterator(head.end()));
    findings.insert(findings.begin(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

}  // namespace lm
