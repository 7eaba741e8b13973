#include "analysis/sitemap.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/text.h"

namespace lm {

namespace {

// The name of an element without its namespace prefix.
std::string_view LocalName(const XML_Char* name) {
    const std::string_view n(name);
    const size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

struct ParseState {
    XML_Parser Parser = nullptr;
    SitemapContent* Out = nullptr;
    std::vector<std::string> Open;  // names of the open elements
    bool InLoc = false;
    std::string Loc;
    LineNumber LocLine = 0;
    bool RootSeen = false;
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char**) {
    auto& s = *static_cast<ParseState*>(data);
    const std::string_view local = LocalName(name);
    if (!s.RootSeen) {
        s.RootSeen = true;
        if (local != "urlset" && local != "sitemapindex") {
            s.Out->ErrorLine = LineNumber(XML_GetCurrentLineNumber(s.Parser));
            s.Out->Error = "the root element <" + std::string(name) + "> is neither <urlset> nor <sitemapindex>";
            XML_StopParser(s.Parser, XML_FALSE);
            return;
        }
    }
    if (local == "loc" && !s.Open.empty() && (s.Open.back() == "url" || s.Open.back() == "sitemap")) {
        s.InLoc = true;
        s.Loc.clear();
        s.LocLine = LineNumber(XML_GetCurrentLineNumber(s.Parser));
    }
    s.Open.emplace_back(local);
}

void XMLCALL EndElement(void* data, const XML_Char*) {
    auto& s = *static_cast<ParseState*>(data);
    // Expat still ends an empty element whose start stopped the parser.
    if (s.Open.empty()) return;
    s.Open.pop_back();
    if (!s.InLoc) return;
    s.InLoc = false;
    const std::string url = Trim(s.Loc);
    if (url.empty()) return;
    auto& list = s.Open.back() == "url" ? s.Out->Pages : s.Out->Sitemaps;
    list.push_back({url, s.LocLine});
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int len) {
    auto& s = *static_cast<ParseState*>(data);
    if (s.InLoc) s.Loc.append(text, size_t(len));
}

}  // namespace

SitemapContent ReadSitemap(std::string_view xml) {
    SitemapContent out;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                              &XML_ParserFree);
    ParseState state;
    state.Parser = parser.get();
    state.Out = &out;
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), StartElement, EndElement);
    XML_SetCharacterDataHandler(parser.get(), CharacterData);
    // Parsed in pieces an int can measure.
    XML_Status status = XML_STATUS_OK;
    do {
        const size_t piece = std::min(xml.size(), size_t(INT_MAX / 2));
        status = XML_Parse(parser.get(), xml.data(), int(piece), piece == xml.size());
        xml.remove_prefix(piece);
    } while (status == XML_STATUS_OK && !xml.empty());
    if (status == XML_STATUS_ERROR && out.Error.empty()) {
        out.ErrorLine = LineNumber(XML_GetCurrentLineNumber(parser.get()));
        out.Error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                    std::to_string(out.ErrorLine);
    }
    if (!out.Error.empty()) {
        out.Pages.clear();
        out.Sitemaps.clear();
    }
    return out;
}

std::vector<std::string> RobotsSitemaps(std::string_view robots_txt) {
    std::vector<std::string> out;
    while (!robots_txt.empty()) {
        const size_t end = robots_txt.find_first_of("\r\n");
        std::string_view line = TrimView(robots_txt.substr(0, end));
        robots_txt.remove_prefix(end == std::string_view::npos ? robots_txt.size() : end + 1);
        constexpr std::string_view kField = "sitemap:";
        if (line.size() > kField.size() && EqualsIgnoringAsciiCase(line.substr(0, kField.size()), kField)) {
            line = TrimView(line.substr(kField.size()));
            line = line.substr(0, line.find('#'));
            if (!TrimView(line).empty()) out.emplace_back(TrimView(line));
        }
    }
    return out;
}

}  // namespace lm
