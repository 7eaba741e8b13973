#pragma once
// The words the checks write into their reports, in one place: each report's
// caption and the title of its save dialog, the sentences of the lines that
// are more than an entry, the lines after the sections, the notes a line may
// carry, the grouped view and the size message. The headers of the sections
// and the forms of the finding lines belong to the kinds, in
// checks/finding_kinds.h. The reports speak Russian in every front end and
// whatever the user's language, so these are constants, never messages to
// translate. A text around values is kept as the pieces the values go
// between (TextPieces), and AppendText puts them together.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace lm {

// A text with N - 1 values: pieces[0], the first value, pieces[1], ..., pieces[N - 1].
template <size_t N>
using TextPieces = std::array<std::string_view, N>;

// Appends the text of `pieces` with `values` (strings) in their places.
template <size_t N, typename... Values>
void AppendText(std::string& out, const TextPieces<N>& pieces, const Values&... values) {
    static_assert(sizeof...(Values) + 1 == N, "one value between each two pieces");
    static_assert((std::is_convertible_v<const Values&, std::string_view> && ...), "numbers go in as digits");
    size_t i = 0;
    out += pieces[i++];
    ((out += values, out += pieces[i++]), ...);
}

template <size_t N, typename... Values>
std::string Text(const TextPieces<N>& pieces, const Values&... values) {
    std::string out;
    AppendText(out, pieces, values...);
    return out;
}

// Captions (the caption, then the folder or page) and save titles.
inline constexpr std::string_view kIntegrityCaption = "Отчёт о целостности ";
inline constexpr std::string_view kIntegritySaveTitle = "Сохранение отчёта о целостности";
inline constexpr std::string_view kYoCaption = "Проверка слов с буквой «ё» в ";
inline constexpr std::string_view kYoSaveTitle = "Сохранение отчёта о проверке буквы «ё»";
inline constexpr std::string_view kLinkListCaption = "Список ссылок для ";
inline constexpr std::string_view kLinkListSaveTitle = "Сохранение списка ссылок";

// The one line of a report that found nothing.
inline constexpr std::string_view kIntegrityClearLine = "Проверка целостности нарушений не выявила.";
inline constexpr std::string_view kLinkListEmptyLine = "Страница не содержит никаких ссылок.";

// A page whose <base href> leads outside the site: the page, the href.
inline constexpr TextPieces<3> kUnjudgedBaseLine = {"Ссылки страницы ", " не проверены: <base href=\"",
                                                    "\"> ведёт за пределы сайта"};
// A folder or page that could not be read: its path, the system's reason.
inline constexpr TextPieces<3> kUnreadableLine = {"Не удалось прочитать ", ": ", ""};
// A page larger than the limit: its path, its size in digits.
inline constexpr TextPieces<3> kTooLargeLine = {"Страница слишком велика для проверки: ", " (", " байт)"};

// What befell an external address, in the parentheses of its line: the HTTP
// status in digits, or one of these.
inline constexpr std::string_view kExternalTimeout = "тайм-аут";
inline constexpr std::string_view kExternalNoConnection = "нет соединения: ";  // and the transfer library's reason
inline constexpr std::string_view kExternalRedirectTo = "→ ";                  // the address, then why
inline constexpr std::string_view kExternalMoved = ", перемещено навсегда";
inline constexpr std::string_view kExternalBadRedirect = ", перенаправление не по http";
inline constexpr std::string_view kExternalInnerRedirect = ", перенаправление во внутреннюю сеть";
inline constexpr std::string_view kExternalUnchecked = "не проверено";
inline constexpr std::string_view kExternalSameAs = "то же, что у ";
inline constexpr std::string_view kExternalNoAnchor = "нет якоря #";  // and the fragment the page does not declare
// Why an address of a host that timed out twice was not asked.
inline constexpr std::string_view kSilentHost = "сервер не отвечает";

// After the sections: why there was no network; the addresses checked,
// failed and left unchecked.
inline constexpr TextPieces<2> kExternalOfflineLine = {"Внешние ссылки не проверены: нет сети (", ")"};
inline constexpr TextPieces<4> kExternalCountsLine = {"Внешние ссылки: проверено ", ", недоступно ", ", не проверено ",
                                                      "."};

// The notes after a finding's line.
inline constexpr TextPieces<2> kSuggestionNote = {" (возможно: ", ")"};
inline constexpr TextPieces<3> kSourceNote = {" (источник: ", ":", ")"};

// The grouped view: a line of totals, then per target a line of its own.
inline constexpr TextPieces<3> kGroupedTotalLine = {"Нарушений: ", ", различных адресов: ", ""};
inline constexpr TextPieces<3> kGroupLine = {"", " — страниц: ", ""};

// The size message, lines separated by "\r", the kilobytes between them.
inline constexpr TextPieces<4> kSizeMessage = {"Размеры страниц в кбайтах:\r– минимальный: ", ";\r– средний: ",
                                               ";\r– максимальный: ", "."};

}  // namespace lm
