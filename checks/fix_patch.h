#pragma once
// Fixes as a patch: replacing failing entries of a page at their lines,
// every other byte kept (encoding, line ends, quoting), and the unified diff
// that shows it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_number.h"
#include "platform/replace_file.h"

namespace lm {

// One replacement: `Entry` as the page writes it at page line `Line`
// (1-based; a line ends at CR LF, LF or CR) becomes `Replacement`.
struct EntryEdit {
    LineNumber Line = 0;
    std::string Entry;
    std::string Replacement;
};

// The page's bytes with each edit made: on its line, every occurrence of the
// entry that stands as a whole value (after a quote, "=", "(", "<", a blank or
// the line's start, and before a quote, ")", ">", a blank or the line's end) is
// replaced; on every later line, where it stands quoted as the whole value
// of an attribute that holds an address (href, src, action...). `applied`
// gets the number of edits that found their entry.
std::string ApplyEntryEdits(std::string_view bytes, const std::vector<EntryEdit>& edits, size_t* applied = nullptr);

// The unified diff (three lines of context) that turns `before` into `after`,
// the file named "a/NAME" and "b/NAME"; empty when they are equal. Lines are
// the file's own bytes up to and with each LF, a CR kept as it is; a last line
// without LF is marked "\ No newline at end of file". The edits must keep the
// number of LFs, as ApplyEntryEdits does.
std::string UnifiedDiff(std::string_view before, std::string_view after, std::string_view name);

enum class PageWrite { Written, ChangedSinceRead, Failed };

// Writes `after` over the page at `path` (through a symbolic link, the file it
// points to) when it still holds exactly `before`, as a temporary file that
// is flushed and renamed over it; a page that changed since it was read is
// left alone. `error` gets the failure.
PageWrite WritePageIfUnchanged(const std::string& path, std::string_view before, std::string_view after,
                               std::optional<FileError>* error = nullptr);

// The page's bytes exactly as they are on disk (no conversion of any kind);
// false when it cannot be read.
bool ReadRawFile(const std::string& path, std::string& out);

}  // namespace lm
