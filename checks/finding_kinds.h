#pragma once
// What each kind of finding means, in one table that every output reads:
// its name in JSON, whether it is a fault, the section it goes into and that
// section's header, the form of its line, its GitHub workflow command and its
// place in a summary. A new kind is one row here (and its value in
// FindingKind, in the same place). The reports' other words are in
// checks/report_texts.h.

#include <array>
#include <cstddef>
#include <string_view>

#include "checks/findings.h"

namespace lm {

// The sections of a report: findings of one section share its header; the
// kinds of a page's links share one, the kinds of its external addresses
// another.
enum class KindSection {
    Resources,
    Links,
    Anchors,
    External,
    Files,
    Unjudged,
    YoWords,
    Doubtful,
    Unreadable,
    ListedResources,
    ListedLinks,
    ListedAnchors,
};

// How a finding's line is written.
enum class LineForm {
    Minus,       // "- " and the entry
    Plus,        // "+ " and the entry
    Listed,      // the entry alone
    External,    // "- ", the entry and what befell it in parentheses
    Unjudged,    // the sentence on a page whose <base href> leads outside the site
    Unreadable,  // the sentence on a folder or page that could not be read
    TooLarge,    // the sentence on a page too large to read
};

struct FindingKindRow {
    FindingKind Kind;
    std::string_view Name;  // in JSON and the summary
    bool Fault;             // a fault found, not a note or an entry a link list shows
    bool External;          // about another site's address
    KindSection Section;
    // The section's header; empty for a kind whose lines stand without one.
    std::string_view Header;
    std::string_view StyleSheetHeader;  // of the same section for a style sheet; empty when it has none
    bool PerPage;                       // one section per page, its header ending with the page's path
    LineForm Line;
    std::string_view GithubLevel;  // the workflow command; empty for a kind no command shows
    std::string_view GithubTitle;
    bool InSummary;  // counted in a summary, in the order of this table
    // Found only when a setting asks for it: a summary and a list of kinds
    // leave it out while none is found, so reports without it read as before.
    bool OptIn = false;
};

// One row per kind, in the order of FindingKind.
inline constexpr std::array kFindingKinds = {
    FindingKindRow{FindingKind::MissingResource, "missing-resource", true, false, KindSection::Resources,
                   "Несуществующие ресурсы страницы ", "Несуществующие ресурсы файла стилей ", true, LineForm::Minus,
                   "error", "Missing resource", true},
    FindingKindRow{FindingKind::BrokenLink, "broken-link", true, false, KindSection::Links,
                   "Недействительные ссылки страницы ", "", true, LineForm::Minus, "error", "Broken link", true},
    FindingKindRow{FindingKind::BrokenAnchor, "broken-anchor", true, false, KindSection::Links,
                   "Недействительные ссылки страницы ", "", true, LineForm::Minus, "error", "Broken anchor", true},
    FindingKindRow{FindingKind::UnusedAnchor, "unused-anchor", true, false, KindSection::Anchors,
                   "Неиспользуемые якори страницы ", "", true, LineForm::Plus, "warning", "Unused anchor", true},
    FindingKindRow{FindingKind::UnreferencedFile, "unreferenced-file", true, false, KindSection::Files,
                   "Файлы, на которые нет ссылок вообще", "", false, LineForm::Plus, "warning", "Unreferenced file",
                   true},
    FindingKindRow{FindingKind::UnjudgeableBase, "unjudgeable-base", true, false, KindSection::Unjudged, "", "", false,
                   LineForm::Unjudged, "warning", "Links not checked", true},
    FindingKindRow{FindingKind::YoWord, "yo-word", true, false, KindSection::YoWords,
                   "Ошибочные слова с буквой «ё» на странице ", "", true, LineForm::Minus, "error", "Word without ё",
                   true},
    FindingKindRow{FindingKind::DoubtfulWord, "doubtful-word", true, false, KindSection::Doubtful,
                   "Сомнительные слова с буквой «е»/«ё» на странице ", "", true, LineForm::Minus, "warning",
                   "Doubtful word", true},
    FindingKindRow{FindingKind::Unreadable, "unreadable", true, false, KindSection::Unreadable, "", "", false,
                   LineForm::Unreadable, "error", "Unreadable", true},
    FindingKindRow{FindingKind::PageTooLarge, "page-too-large", true, false, KindSection::Unreadable, "", "", false,
                   LineForm::TooLarge, "error", "Page too large", true},
    FindingKindRow{FindingKind::BrokenExternal, "broken-external", true, true, KindSection::External,
                   "Недоступные внешние ссылки страницы ", "Недоступные внешние ссылки файла стилей ", true,
                   LineForm::External, "error", "Broken external link", true},
    FindingKindRow{FindingKind::RedirectedExternal, "redirected-external", false, true, KindSection::External,
                   "Недоступные внешние ссылки страницы ", "Недоступные внешние ссылки файла стилей ", true,
                   LineForm::External, "notice", "External link moved", true},
    FindingKindRow{FindingKind::UncheckedExternal, "unchecked-external", false, true, KindSection::External,
                   "Недоступные внешние ссылки страницы ", "Недоступные внешние ссылки файла стилей ", true,
                   LineForm::External, "notice", "External link not checked", true},
    FindingKindRow{FindingKind::BrokenExternalAnchor, "broken-external-anchor", true, true, KindSection::External,
                   "Недоступные внешние ссылки страницы ", "Недоступные внешние ссылки файла стилей ", true,
                   LineForm::External, "error", "Broken external anchor", true, true},
    // A link list's entries are no faults: no workflow command shows them.
    FindingKindRow{FindingKind::ListedResource, "loaded-resource", false, false, KindSection::ListedResources,
                   "Подгружаемые ресурсы", "", false, LineForm::Listed, "", "", false},
    FindingKindRow{FindingKind::ListedLink, "link", false, false, KindSection::ListedLinks, "Ссылки на ресурсы", "",
                   false, LineForm::Listed, "", "", false},
    FindingKindRow{FindingKind::ListedAnchor, "anchor", false, false, KindSection::ListedAnchors,
                   "Внутристраничные якори", "", false, LineForm::Listed, "", "", false},
};

constexpr const FindingKindRow& RowOf(FindingKind kind) { return kFindingKinds[static_cast<size_t>(kind)]; }

// Whether a summary or a list of kinds shows the kind, found `count` times.
constexpr bool ShownInSummary(FindingKind kind, long long count) { return !RowOf(kind).OptIn || count > 0; }

// The kinds a summary counts, in its order.
constexpr auto SummaryKinds() {
    constexpr size_t count = [] {
        size_t n = 0;
        for (const FindingKindRow& row : kFindingKinds) n += row.InSummary ? 1 : 0;
        return n;
    }();
    std::array<FindingKind, count> kinds{};
    size_t k = 0;
    for (const FindingKindRow& row : kFindingKinds)
        if (row.InSummary) kinds[k++] = row.Kind;
    return kinds;
}

namespace detail {
constexpr bool RowsInKindOrder() {
    for (size_t i = 0; i < kFindingKinds.size(); ++i)
        if (static_cast<size_t>(kFindingKinds[i].Kind) != i) return false;
    return true;
}
}  // namespace detail
static_assert(detail::RowsInKindOrder(), "one row per FindingKind, in its order");
static_assert(kFindingKinds.size() == static_cast<size_t>(FindingKind::ListedAnchor) + 1, "a row for every kind");

}  // namespace lm
