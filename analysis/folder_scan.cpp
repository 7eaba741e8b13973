#include "analysis/folder_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"

namespace lm {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

struct ScanContext {
    bool Recursive;
    std::string_view FolderText;
    std::vector<PageEntry>& Pages;
    std::vector<std::string>& AllFiles;
    const std::function<void()>& OnEntry;
    // The folders of the current descent: a symbolic link back to one of them is not followed again.
    std::vector<FolderId> Descent;
};

std::optional<FolderId> IdOf(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// `d` is the folder with its trailing delimiter.
void Scan(ScanContext& ctx, const std::string& d) {
    ForEachDirEntry(d, [&](const DirEntryInfo& entry) {
        if (ctx.OnEntry) ctx.OnEntry();
        std::string path = d;
        path.append(entry.Name);
        if (ctx.Recursive && entry.IsDir) {
            const auto id = IdOf(path);
            if (id && std::find(ctx.Descent.begin(), ctx.Descent.end(), *id) != ctx.Descent.end()) return;
            if (id) ctx.Descent.push_back(*id);
            // A subfolder's own name may end with "\": only "/" joins it to its entries.
            Scan(ctx, WithTrailingSlash(path));
            if (id) ctx.Descent.pop_back();
        } else if (!entry.IsDir) {
            if (IsPageFileName(entry.Name)) {
                PageEntry page;
                page.Caption = path.size() > ctx.FolderText.size() ? path.substr(ctx.FolderText.size()) : std::string();
                ctx.Pages.push_back(std::move(page));
            }
            ctx.AllFiles.push_back(std::move(path));
        }
    });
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
                const std::function<void()>& on_entry) {
    ScanContext ctx{recursive, folder_text, pages, all_files, on_entry, {}};
    // The folder's entries are joined to it with "/", even when its text ends
    // with "\" (then part of its name here): the captions then start with "/",
    // as they do for any folder text without a trailing delimiter.
    const std::string d = WithTrailingSlash(folder);
    if (const auto id = IdOf(d)) ctx.Descent.push_back(*id);
    Scan(ctx, d);
}

}  // namespace lm
