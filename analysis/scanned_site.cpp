/*
 * Scans a site folder into a ScannedSite and sorts its pages by caption, unless the progress step
 * asked to stop midway.
 */
#include "analysis/scanned_site.h"

#include "analysis/page_list.h"

namespace lm {

ScannedSite ScanSite(std::string_view folder_text, bool recursive, const ProgressStep& step) {
    ScannedSite site;
    site.FolderText = folder_text;
    bool stopped = false;
    ScanFolder(
        site.FolderText, recursive, site.FolderText, site.Pages, site.AllFiles,
        [&] {
            stopped = !step();
            return !stopped;
        },
        &site.Unreadable);
    if (!stopped) SortPagesByCaption(site.Pages);
    return site;
}

}  // namespace lm
