#pragma once
// Pieces of the HTML5 reading that are rules of their own: the candidates of
// a srcset and the address of a refresh.

#include <functional>
#include <string_view>

namespace lm {

// Calls `on_candidate` with the URL of each candidate of a srcset value, in
// order, and its position in the value; descriptors ("2x", "480w") are left out.
void ForEachSrcsetUrl(std::string_view srcset, const std::function<void(std::string_view url, size_t at)>& on_candidate);

// The address of a refresh as the content of <meta http-equiv="refresh">
// gives it ("5; url=next.htm" gives next.htm), with the position where it
// starts in `content`; empty when it names none.
std::string_view RefreshUrl(std::string_view content, size_t& at);

}  // namespace lm
