#pragma once
// A scanned site as both front ends hold it and every check takes it: the
// folder, its pages in the page list's order, all its files and the folders
// the scan could not read.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "platform/progress.h"

namespace lm {

struct ScannedSite {
    std::string FolderText;               // the site folder, with its trailing delimiter
    std::vector<PageEntry> Pages;         // in the order of the "Веб-страница" column once scanned
    std::vector<std::string> AllFiles;    // full paths, in the order the file system listed them
    std::vector<ReadFailure> Unreadable;  // folders the scan could not read, in the order met
};

// Scans `folder_text` (and, when `recursive`, its subfolders) and puts the
// pages in the order of the "Веб-страница" column, as every report of the
// site lists them; the file system lists a folder in no useful order. `step`
// is called once per directory entry; when it asks for a stop, the scan ends
// there and the pages it listed stay unsorted, since a part of a folder is no
// site to check.
ScannedSite ScanSite(std::string_view folder_text, bool recursive, const ProgressStep& step = {});

}  // namespace lm
