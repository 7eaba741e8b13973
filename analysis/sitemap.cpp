/*
 * Reads sitemaps through expat. ReadSitemap feeds the XML to a parser in pieces, and its three
 * callbacks share one ParseState. They require the first element to be <urlset> or <sitemapindex>,
 * and collect each non-blank <loc> directly under <url> into Pages and under <sitemap> into
 * Sitemaps. Any error empties both lists. ReadSitemapFile reads a file under a byte limit and
 * gunzips gzip data first, while RobotsSitemaps takes the values of robots.txt "Sitemap:" lines.
 */
#include "analysis/sitemap.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include "platform/file_bytes.h"
#include "platform/files.h"
#include "platform/gzip.h"
#include "platform/text.h"

namespace lm {

namespace {

// The name of an element without its namespace prefix.
std::string_view LocalName(const XML_Char* name) {
    const std::string_view n(name);
    // "xhtml:link" gives "link"; a name without a colon is returned whole.
    const size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Shared by the callbacks through the parser's user data. InLoc is set between a qualifying <loc>
// start and the next element end, with Loc gathering its text and LocLine its start line.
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
            // Stopped for good (not resumable), so XML_Parse returns an error. The message set
            // here is kept because ReadSitemap only writes Error while it is empty.
            XML_StopParser(s.Parser, XML_FALSE);
            return;
        }
    }
    // The parent is the top of Open, checked before <loc> itself is pushed.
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
    // Open has been popped, so its top is the <loc>'s parent: "url" sends the address to Pages,
    // anything else to Sitemaps.
    auto& list = s.Open.back() == "url" ? s.Out->Pages : s.Out->Sitemaps;
    list.push_back({url, s.LocLine});
}

void XMLCALL CharacterData(void* data, const XML_Char* text, int len) {
    auto& s = *static_cast<ParseState*>(data);
    // Appended, since expat may deliver one element's text in several calls.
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
    // Parsed in pieces of a megabyte: the parser copies what it is given
    // into its own buffer, which thus stays small whatever the file's size.
    XML_Status status = XML_STATUS_OK;
    do {
        // Pieces of at most 1 MiB: a 2.5 MiB text goes as 1, 1 and 0.5 MiB, the last marked final.
        // An empty text is still passed once, as a final empty piece.
        const size_t piece = std::min(xml.size(), size_t(1) << 20);
        status = XML_Parse(parser.get(), xml.data(), int(piece), piece == xml.size());
        xml.remove_prefix(piece);
    } while (status == XML_STATUS_OK && !xml.empty());
    if (status == XML_STATUS_ERROR && out.Error.empty()) {
        out.ErrorLine = LineNumber(XML_GetCurrentLineNumber(parser.get()));
        out.Error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                    std::to_string(out.ErrorLine);
    }
    // A failed parse returns no addresses, not even those read before the error.
    if (!out.Error.empty()) {
        out.Pages.clear();
        out.Sitemaps.clear();
    }
    return out;
}

SitemapContent ReadSitemapFile(const std::string& path, std::uint64_t max_bytes) {
    SitemapContent content;
    std::string bytes;
    int error = 0;
    std::uint64_t size = 0;
    if (!ReadFileBytes(path, bytes, &error, max_bytes, &size)) {
        // EFBIG marks a file over the limit: its size goes to TooLargeSize and Error stays empty.
        if (error == EFBIG) content.TooLargeSize = size;
        else content.Error = SystemErrorText(error);
        return content;
    }
    if (!IsGzipData(bytes)) return ReadSitemap(bytes);
    // A gzip sitemap (sitemap.xml.gz), whatever its name: unpacked within the same limit.
    std::string xml;
    bool too_large = false;
    if (!GunzipBytes(bytes, xml, max_bytes, content.Error, too_large)) {
        if (too_large) content.Error = "larger than " + std::to_string(max_bytes) + " bytes once decompressed";
        return content;
    }
    // Releases the compressed bytes before the unpacked XML is parsed.
    std::string().swap(bytes);
    return ReadSitemap(xml);
}

std::vector<std::string> ReadRobotsSitemaps(const std::string& path, std::uint64_t max_bytes,
                                            std::uint64_t& too_large_size) {
    too_large_size = 0;
    std::string bytes;
    int error = 0;
    std::uint64_t size = 0;
    if (ReadFileBytes(path, bytes, &error, max_bytes, &size)) return RobotsSitemaps(bytes);
    if (error == EFBIG) too_large_size = size;
    return {};
}

std::vector<std::string> RobotsSitemaps(std::string_view robots_txt) {
    std::vector<std::string> out;
    while (!robots_txt.empty()) {
        // Lines end at \r or \n; the empty piece between the \r and \n of a CRLF pair trims to
        // nothing and is skipped.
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
