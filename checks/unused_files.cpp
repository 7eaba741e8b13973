// The files nothing refers to: what the references strike, the files the host
// serves unasked and the exclusion folders.
#include "checks/integrity_run.h"

#include <algorithm>
#include <unordered_set>

#include "platform/collate.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/comma_text.h"

namespace lm::integrity {

void IntegrityRun::StrikeHostUsedFiles() {
    if (!m_options.UnusedFiles || m_site.HostingProfile == Hosting::Files) return;
    for (size_t i = 0; i < m_all_files.size(); ++i) {
        const std::string_view path = m_all_files[i];
        if (!m_struck[i] && path.starts_with(m_site.FolderText) &&
            IsHostUsedFile(m_site.HostingProfile, path.substr(m_site.FolderText.size())))
            m_struck[i] = true;
    }
}

void IntegrityRun::Strike(Place first_place) {
    for (Place i = first_place; i != kNone; i = m_next_equal_file[i]) {
        if (!m_struck[i]) {
            m_struck[i] = true;
            return;
        }
    }
}

void IntegrityRun::ReportUnusedFiles() {
    if (!m_options.UnusedFiles) return;
    if (!m_options.ExclusionFolders.empty()) {
        // Folders match ignoring the case of A to Z, as the exclusions dialog recognises them.
        std::unordered_set<std::string> excluded;
        for (const std::string& folder : CommaTextToList(m_options.ExclusionFolders))
            excluded.insert(AsciiLower(folder));
        for (size_t i = 0; i < m_all_files.size(); ++i)
            if (!m_struck[i] && excluded.count(AsciiLower(FolderPart(m_all_files[i])))) m_struck[i] = true;
    }
    std::vector<std::string_view> rest;
    for (size_t i = 0; i < m_all_files.size(); ++i)
        if (!m_struck[i]) rest.push_back(m_all_files[i]);
    std::sort(rest.begin(), rest.end(), LessTextLocale);
    for (std::string_view path : rest) m_findings.Add(FindingKind::UnreferencedFile, FindingList::kNoPath, 0, path);
}

}  // namespace lm::integrity
