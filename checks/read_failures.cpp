#include "checks/read_failures.h"

#include "analysis/page_list.h"
#include "checks/report_texts.h"

namespace lm {

std::string ReadFailureLine(std::string_view path, std::string_view reason) {
    return Text(kUnreadableLine, path, reason);
}

std::string PageTooLargeLine(std::string_view path, std::string_view size) { return Text(kTooLargeLine, path, size); }

std::string ReadFailureLine(const ReadFailure& failure) {
    if (failure.TooLargeSize != 0) return PageTooLargeLine(failure.Path, std::to_string(failure.TooLargeSize));
    return ReadFailureLine(failure.Path, failure.Reason);
}

std::vector<ReadFailure> UnreadablePages(const std::vector<PageEntry>& pages, std::string_view folder_text) {
    std::vector<ReadFailure> failures;
    for (const PageEntry& page : pages)
        if (page.CachedLinks && (!page.CachedLinks->ReadError.empty() || page.CachedLinks->TooLargeSize != 0))
            failures.push_back(
                {PagePath(folder_text, page), page.CachedLinks->ReadError, page.CachedLinks->TooLargeSize});
    return failures;
}

void AddReadFailure(const ReadFailure& failure, FindingList& findings) {
    const std::uint32_t path = findings.AddPath(failure.Path);
    if (failure.TooLargeSize != 0)
        findings.Add(FindingKind::PageTooLarge, path, 0, std::to_string(failure.TooLargeSize));
    else
        findings.Add(FindingKind::Unreadable, path, 0, failure.Reason);
}

void AddReadFailures(const std::vector<ReadFailure>& failures, FindingList& findings) {
    for (const ReadFailure& f : failures) AddReadFailure(f, findings);
}

}  // namespace lm
