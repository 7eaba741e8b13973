#include "checks/read_failures.h"

#include "analysis/page_list.h"

namespace lm {

std::string ReadFailureLine(std::string_view path, std::string_view reason) {
    std::string line = "Не удалось прочитать ";
    line += path;
    line += ": ";
    line += reason;
    return line;
}

std::string ReadFailureLine(const ReadFailure& failure) { return ReadFailureLine(failure.Path, failure.Reason); }

std::vector<ReadFailure> UnreadablePages(const std::vector<PageEntry>& pages, std::string_view folder_text) {
    std::vector<ReadFailure> failures;
    for (const PageEntry& page : pages)
        if (page.CachedLinks && !page.CachedLinks->ReadError.empty())
            failures.push_back({PagePath(folder_text, page), page.CachedLinks->ReadError});
    return failures;
}

void AddReadFailures(const std::vector<ReadFailure>& failures, FindingList& findings) {
    for (const ReadFailure& f : failures) findings.Add(FindingKind::Unreadable, findings.AddPath(f.Path), 0, f.Reason);
}

}  // namespace lm
