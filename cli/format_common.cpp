/*
 * Holds the kind names, titles, and path and text conversions that every report format shares.
 * ReportedKinds fixes the kind order once. CountsByKind counts in that order, and KindTextOf names
 * each kind, so a format can walk the kinds and their counts by one index. FindingMessage and
 * PageOf give a finding's text and page. PathUri, Utf8 and XmlEscape make bytes fit a URI, JSON or
 * XML.
 */
#include "cli/format_common.h"

#include <algorithm>

#include "checks/finding_kinds.h"
#include "checks/findings.h"
#include "cli/output.h"
#include "platform/text.h"

namespace lm::cli {

const std::vector<FindingKind>& ReportedKinds() {
    // Built once on the first call as a function-local static, copying SummaryKinds so that every
    // format walks the same order.
    static const std::vector<FindingKind> kinds = [] {
        const auto summary = SummaryKinds();
        return std::vector<FindingKind>(summary.begin(), summary.end());
    }();
    return kinds;
}

namespace {

// The level of a kind as SARIF names it: the GitHub output's, a notice being a note.
std::string_view LevelOf(FindingKind kind) {
    const std::string_view level = RowOf(kind).GithubLevel;
    // A kind whose GitHub level is "notice", or that has no level, is ranked "note"; "error" and
    // "warning" pass through unchanged.
    return level == "notice" || level.empty() ? "note" : level;
}

}  // namespace

KindText KindTextOf(FindingKind kind) {
    const std::string_view id = RowOf(kind).Name;
    const std::string_view level = LevelOf(kind);
    switch (kind) {
    case FindingKind::MissingResource:
        return {id, level, "Missing resource: a file the page loads does not exist",
                "Отсутствующий ресурс: файла, который подгружает страница, нет"};
    case FindingKind::BrokenLink:
        return {id, level, "Broken link: the link leads to no file", "Недействительная ссылка: файла нет"};
    case FindingKind::BrokenAnchor:
        return {id, level, "Broken anchor: the file exists, the anchor the link names does not",
                "Недействительный якорь: файл есть, якоря в нём нет"};
    case FindingKind::UnusedAnchor:
        return {id, level, "Unused anchor: no link uses this anchor of the page",
                "Неиспользуемый якорь: ни одна ссылка на него не ведёт"};
    case FindingKind::UnreferencedFile:
        return {id, level, "Unreferenced file: nothing refers to this file of the site", "Файл, на который нет ссылок"};
    case FindingKind::UnjudgeableBase:
        return {id, level, "Links not checked: the page's <base href> leads outside the site",
                "Ссылки не проверены: <base href> страницы ведёт за пределы сайта"};
    case FindingKind::YoWord:
        return {id, level, "Word without ё: the word must be written with «ё»",
                "Ошибочное слово: его пишут с буквой «ё»"};
    case FindingKind::DoubtfulWord:
        return {id, level, "Doubtful word: it may need its «ё»", "Сомнительное слово: возможно, нужна буква «ё»"};
    case FindingKind::Unreadable:
        return {id, level, "Unreadable: the folder or page exists but could not be read",
                "Не читается: папка или страница есть, но прочесть её не удалось"};
    case FindingKind::PageTooLarge:
        return {id, level, "Page too large: larger than the limit, left unread",
                "Слишком большая страница: больше предела, не прочитана"};
    case FindingKind::BrokenExternal:
        return {id, level, "Broken external link: no success status or no answer",
                "Недействительная внешняя ссылка: нет ответа или ответ не успешен"};
    case FindingKind::RedirectedExternal:
        return {id, level, "External link moved: the address moved for good",
                "Внешняя ссылка перенесена: адрес сменился навсегда"};
    case FindingKind::UncheckedExternal:
        return {id, level, "External link not checked: the network phase ended before it",
                "Внешняя ссылка не проверена: проверка сети закончилась раньше"};
    case FindingKind::BrokenExternalAnchor:
        return {id, level, "Broken external anchor: the page was reached, the anchor the link names is not on it",
                "Недействительный внешний якорь: страница доступна, якоря на ней нет"};
    // The Listed kinds have no titles of their own: they fall through to the shared return, which
    // repeats the id as both the English and the Russian title.
    case FindingKind::ListedResource:
    case FindingKind::ListedLink:
    case FindingKind::ListedAnchor: break;
    }
    return {id, level, id, id};
}

std::string FindingMessage(const Finding& finding) {
    // Two kinds get a fixed message. External kinds add their target in parentheses after the
    // entry, and every other kind shows only its entry.
    switch (finding.Kind) {
    case FindingKind::UnreferencedFile: return "nothing refers to this file";
    case FindingKind::UnjudgeableBase:
        return "relative links not checked: <base href=\"" + std::string(finding.Entry) + "\"> leads outside the site";
    default: break;
    }
    if (IsExternalKind(finding.Kind)) return std::string(finding.Entry) + " (" + finding.Target + ")";
    return std::string(finding.Entry);
}

std::string PageOf(const FormatRun& run, const Finding& finding) { return RelativeToFolder(run.Folder, finding.Page); }

std::vector<long long> CountsByKind(const FindingList& findings) {
    const std::vector<FindingKind>& kinds = ReportedKinds();
    std::vector<long long> counts(kinds.size(), 0);
    for (size_t i = 0; i < findings.size(); ++i) {
        // A kind outside ReportedKinds is found nowhere in the list and is not counted, so the
        // counts can sum to less than findings.size().
        const auto it = std::find(kinds.begin(), kinds.end(), findings.KindAt(i));
        if (it != kinds.end()) ++counts[size_t(it - kinds.begin())];
    }
    return counts;
}

std::string PathUri(std::string_view base, std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool inside = path.size() > base.size() && path.starts_with(base);
    const std::string_view rest = inside ? path.substr(base.size()) : path;
    std::string out = inside ? "" : "file://";
    for (const char ch : rest) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || ch == '-' || ch == '.' ||
            ch == '_' || ch == '~' || ch == '/') {
            out += ch;
        } else {
            // Every other byte becomes "%" and two upper-case hex digits, high nibble first; a
            // space (0x20) gives "%20". Each byte of a multi-byte UTF-8 character is encoded on
            // its own.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Utf8(std::string_view bytes) {
    bool valid = true;
    // The validity flag that ReplaceInvalidUtf8 sets is not needed here; only the repaired text is
    // returned.
    return ReplaceInvalidUtf8(bytes, valid);
}

std::string XmlEscape(std::string_view text) {
    bool valid = true;
    // Repairing UTF-8 first means the loop below sees only valid sequences, and bytes of 0x80 and
    // above then pass through unchanged.
    const std::string utf8 = ReplaceInvalidUtf8(text, valid);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Both quote characters are escaped, so the result fits attribute values delimited by
        // either one.
        case '\'': out += "&#39;"; break;
        default:
            // Other control bytes below 0x20 are not allowed in XML 1.0, so they become U+FFFD in
            // UTF-8 (EF BF BD); tab, line feed and carriage return are kept.
            if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') out += "\xEF\xBF\xBD";
            else out += c;
        }
    }
    return out;
}

}  // namespace lm::cli
