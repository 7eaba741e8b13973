#pragma once
// The anchors of another site's pages: which fragment of an address a browser
// looks up as an element of the page, and whether a page read from the
// network declares it.

#include <string>
#include <string_view>
#include <unordered_set>

namespace lm {

// The fragment of an external entry that a browser scrolls to by looking up
// an id or an <a name>: the text after its first "#", up to a fragment
// directive (":~:"). Empty when there is none to look up: no fragment, an
// empty one, a route of a page's script ("#!...", "#/..."), or a directive
// alone ("#:~:text=...").
std::string_view LookedUpFragment(std::string_view entry);

// The ids and <a name> values of an HTML page, as the HTML5 reading's
// tokenizer finds them (character references decoded, no tree built).
class PageAnchors {
public:
    explicit PageAnchors(std::string_view page);

    // Whether the page declares the fragment, as written or with its escapes
    // decoded; a range of lines "N-M" counts when both ends are declared.
    bool Declares(std::string_view fragment) const;

private:
    bool Has(std::string_view name) const;

    std::unordered_set<std::string> m_names;
};

}  // namespace lm
