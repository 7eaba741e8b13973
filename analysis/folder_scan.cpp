#include "analysis/folder_scan.h"

#include <set>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"

namespace lm {

namespace {

struct ScanContext {
    bool Recursive;
    std::string_view FolderText;
    std::vector<PageEntry>& Pages;
    std::vector<std::string>& AllFiles;
    const ProgressStep& OnEntry;
    bool Stopped = false;  // the caller asked for a stop
    // Every folder scanned, by device and inode: however many links lead to
    // a folder, its files are listed once.
    std::set<FileId> Visited;
    // Symbolic links to folders, in the order met. They are taken after the
    // folders themselves, so a folder is listed under its own path, and one
    // whose target was listed already or lies outside the site is not scanned.
    std::vector<std::string> LinkedFolders;
    std::vector<ReadFailure>* Unreadable;
};

// `d` is the folder with its trailing delimiter.
void Scan(ScanContext& ctx, const std::string& d) {
    const int error = ListFolder(
        d,
        [&](const DirEntryInfo& entry) {
            // After a stop the folder's walk runs out, taking nothing more.
            if (ctx.Stopped) return;
            if (!ctx.OnEntry()) {
                ctx.Stopped = true;
                return;
            }
            std::string path = d;
            path.append(entry.Name);
            if (entry.IsDir) {
                if (!ctx.Recursive) return;
                if (entry.IsLink) {
                    ctx.LinkedFolders.push_back(std::move(path));
                    return;
                }
                // A subfolder's own name may end with "\": only "/" joins it to its entries.
                Scan(ctx, WithTrailingSlash(path));
            } else {
                if (IsPageFileName(entry.Name)) {
                    PageEntry page;
                    page.Caption =
                        path.size() > ctx.FolderText.size() ? path.substr(ctx.FolderText.size()) : std::string();
                    ctx.Pages.push_back(std::move(page));
                }
                ctx.AllFiles.push_back(std::move(path));
            }
        },
        [&](FileId id) { return ctx.Visited.insert(id).second; });
    // A folder that vanished since it was listed is no loss; one that cannot be read is.
    if (error != 0 && !IsNoEntryError(error) && ctx.Unreadable) {
        std::string path = d;
        // Named as it was met, without the "/" that joins it to its entries.
        if (path.size() > 1) path.pop_back();
        ctx.Unreadable->push_back({std::move(path), SystemErrorText(error)});
    }
}

}  // namespace

bool IsPageFileName(std::string_view name) {
    const std::string lower = LowerUtf8(name);
    const size_t dot = lower.find('.');
    if (dot != std::string::npos && lower.find("htm", dot + 1) != std::string::npos) return true;
    return lower.ends_with(".asp") || lower.ends_with(".wml");
}

void ScanFolder(const std::string& folder, bool recursive, std::string_view folder_text,
                std::vector<PageEntry>& pages, std::vector<std::string>& all_files,
                const ProgressStep& on_entry, std::vector<ReadFailure>* unreadable) {
    ScanContext ctx{recursive, folder_text, pages, all_files, on_entry, false, {}, {}, unreadable};
    // The folder's entries are joined to it with "/", even when its text ends
    // with "\" (then part of its name here): the captions then start with "/",
    // as they do for any folder text without a trailing delimiter.
    const std::string d = WithTrailingSlash(folder);
    Scan(ctx, d);
    const std::optional<FileId> site = FileIdOf(d);
    // The list grows while it is worked through: a linked folder may hold links of its own.
    for (size_t i = 0; site && !ctx.Stopped && i < ctx.LinkedFolders.size(); ++i) {
        const std::string link = ctx.LinkedFolders[i];
        const std::optional<FileId> target = FileIdOf(link);
        if (!target || ctx.Visited.count(*target) || !FolderLiesWithin(link, *site)) continue;
        Scan(ctx, WithTrailingSlash(link));
    }
}

}  // namespace lm
