/*
 * Decides whether a page fetched from another site declares the anchor a link names. The fragment
 * is cut from the entry, and the page is run once through the HTML5 tokenizer into a set of names.
 * Lookups then try the name as written, then percent-decoded, then as a line range.
 */
#include "checks/external_anchors.h"

#include <vector>

#include "analysis/anchor_rules.h"
#include "analysis/html5_tokenizer.h"
#include "platform/text.h"

namespace lm {

namespace {

class AnchorSink : public Html5TokenSink {
public:
    explicit AnchorSink(std::unordered_set<std::string>& names) : m_names(names) {}

    void StartTag(std::string_view name, const std::vector<Html5Attribute>& attributes, size_t) override {
        for (const Html5Attribute& a : attributes)
            if (a.Name == "id" || (a.Name == "name" && name == "a")) m_names.emplace(a.Value);
    }
    void Comment(std::string_view, size_t) override {}
    void RawText(std::string_view, std::string_view, size_t) override {}

private:
    std::unordered_set<std::string>& m_names;
};

}  // namespace

std::string_view LookedUpFragment(std::string_view entry) {
    const size_t hash = entry.find('#');
    if (hash == std::string_view::npos) return {};
    std::string_view fragment = entry.substr(hash + 1);
    // The directive is cut before the checks below. So "#:~:text=x" leaves an empty fragment and
    // is not looked up, while "#top:~:text=x" gives "top".
    fragment = fragment.substr(0, fragment.find(":~:"));
    if (fragment.empty() || fragment.front() == '!' || fragment.front() == '/') return {};
    return fragment;
}

PageAnchors::PageAnchors(std::string_view page) {
    AnchorSink sink(m_names);
    Html5Tokenizer().Run(page, sink);
}

bool PageAnchors::Has(std::string_view name) const {
    if (m_names.count(std::string(name))) return true;
    // Decoding is tried only when a percent sign is present, so "a%20b" also matches a declared "a
    // b".
    return name.find('%') != std::string_view::npos && m_names.count(PercentDecoded(name));
}

bool PageAnchors::Declares(std::string_view fragment) const {
    if (Has(fragment)) return true;
    if (const auto range = LineRangeAnchor(fragment)) return Has(range->first) && Has(range->second);
    return false;
}

}  // namespace lm
