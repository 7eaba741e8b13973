#pragma once
// What the checks find, as values: one per entry of a report, in the report's
// order, for front ends that need more than the report's lines (structured
// output, jumping to the page line).

#include <string>
#include <string_view>

#include "platform/line_number.h"

namespace lm {

enum class FindingKind {
    MissingResource,   // a resource the page loads does not exist
    BrokenLink,        // a link leads to no file
    BrokenAnchor,      // the file a link leads to exists, the anchor it names does not
    UnusedAnchor,      // an anchor of the page that no link uses
    UnreferencedFile,  // a file of the site that nothing refers to
    UnjudgeableBase,   // the page's <base href> leads outside the site: its relative entries are not judged
    YoWord,            // a word written with "е" that must be written with "ё"
    DoubtfulWord,      // a word that may need its "ё"
    Unreadable,        // a folder or page that exists but could not be read
    PageTooLarge,      // a page larger than the limit on the page size, left unread
};

// "missing-resource", "broken-link", "broken-anchor", "unused-anchor",
// "unreferenced-file", "unjudgeable-base", "yo-word", "doubtful-word", "unreadable",
// "page-too-large".
std::string_view FindingKindName(FindingKind kind);

struct Finding {
    FindingKind Kind = FindingKind::BrokenLink;
    std::string Page;    // full path of the page (or style sheet); for an unreferenced file, that file; for an unreadable folder, the folder
    LineNumber Line = 0; // 1-based line of the page where the entry first occurs; 0 when none
    std::string Entry;   // the entry as the report line shows it, without its "- " or "+ "; the href of an unjudgeable base; why, for an unreadable one; the size in bytes, for a page too large
    std::string Target;  // full path a local entry resolves to; empty when it names none
};

}  // namespace lm
