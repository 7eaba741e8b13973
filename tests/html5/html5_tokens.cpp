// html5_tokens --tags|--links FILE...
//
// Prints what the HTML5 reading sees in each page, for the comparison with an
// independent tokenizer: --tags gives every start tag, one per line, as the
// tag name and then each attribute's name and value, all hex-encoded and
// separated by tabs, each page's tags after a line "-"; --links gives the fields of the page's TPageLinks.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/html5_tokenizer.h"
#include "analysis/page_links.h"
#include "platform/file_bytes.h"

namespace {

void PutHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        std::putchar(kDigits[b >> 4]);
        std::putchar(kDigits[b & 15]);
    }
}

class TagPrinter final : public lm::Html5TokenSink {
public:
    void StartTag(std::string_view name, const std::vector<lm::Html5Attribute>& attributes, size_t) override {
        PutHex(name);
        for (const lm::Html5Attribute& a : attributes) {
            std::putchar('\t');
            PutHex(a.Name);
            std::putchar('\t');
            PutHex(a.Value);
        }
        std::putchar('\n');
    }
    void Comment(std::string_view, size_t) override {}
    void RawText(std::string_view, std::string_view, size_t) override {}
};

void PrintField(const char* name, const std::string& text, const std::vector<lm::LineNumber>& lines) {
    std::printf("%s:", name);
    size_t k = 0;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find("\r\n", from);
        const long long line = k < lines.size() ? lines[k] : 0;
        std::printf("\t%lld:%s", line, text.substr(from, end - from).c_str());
        ++k;
        from = end + 2;
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "--tags") != 0 && std::strcmp(argv[1], "--links") != 0)) {
        std::fprintf(stderr, "usage: html5_tokens --tags|--links FILE...\n");
        return 2;
    }
    const bool tags = std::strcmp(argv[1], "--tags") == 0;
    std::string page;
    lm::Html5Tokenizer tokenizer;
    TagPrinter printer;
    for (int k = 2; k < argc; ++k) {
        if (tags) {
            if (!lm::ReadFileBytes(argv[k], page)) return 1;
            std::puts("-");  // the start tags of the next page follow
            tokenizer.Run(page, printer);
            continue;
        }
        const lm::TPageLinks r = lm::ExtractPageLinksHtml5(argv[k]);
        std::printf("== %s\n", argv[k]);
        PrintField("resources", r.LoadedResources, r.LoadedResourceLines);
        PrintField("links", r.Links, r.LinkLines);
        PrintField("anchors", r.Anchors, r.AnchorLines);
        PrintField("forms", r.FormNames, r.FormNameLines);
        PrintField("ids", r.Ids, r.IdLines);
        PrintField("sheets", r.StyleSheets, r.StyleSheetLines);
        PrintField("alternate", r.AlternateResources, {});
        std::printf("base: %lld:%s\n", static_cast<long long>(r.BaseLine), r.BaseHref.c_str());
    }
    return 0;
}
