#pragma once
// A tokenizer of HTML pages that splits the page into tags, comments and text
// where a browser's tokenizer does: tags may span lines, quoted values may
// hold ">", character references in attribute values are decoded, and the
// contents of script, style, title, textarea and the other raw-text elements
// are not read as tags. Pages are bytes; nothing is converted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

struct Html5Attribute {
    std::string_view Name;   // ASCII letters lower-cased
    std::string_view Value;  // character references decoded to UTF-8
    size_t ValueOffset = 0;  // where the value starts in the page (its first byte after any quote)
};

// What the tokenizer hands on. The views hold only during the call.
class Html5TokenSink {
public:
    virtual ~Html5TokenSink() = default;
    // A start tag; an attribute written twice keeps its first value only.
    // `offset` is the position of its "<".
    virtual void StartTag(std::string_view name, const std::vector<Html5Attribute>& attributes, size_t offset) = 0;
    // The text of a comment, between "<!--" and "-->", starting at `offset`.
    virtual void Comment(std::string_view text, size_t offset) = 0;
    // The contents of a raw-text element (script, style, title, textarea,
    // xmp, iframe, noembed, noframes, plaintext), as written, starting at `offset`.
    virtual void RawText(std::string_view element, std::string_view text, size_t offset) = 0;
};

// Tokenizes one page. Its buffers serve page after page, so a thread keeps
// one tokenizer for all the pages it reads.
class Html5Tokenizer {
public:
    void Run(std::string_view page, Html5TokenSink& sink);

private:
    struct AttrRecord {
        uint32_t NameFrom, NameSize;  // in m_names
        size_t ValueFrom, ValueSize;  // in the page, or in m_values when ValueDecoded
        size_t ValueOffset;
        bool ValueDecoded;
    };

    size_t Tag(size_t p, bool start);
    size_t AttributeValue(size_t p, AttrRecord& attr, bool keep);
    bool IsDuplicateName(uint32_t from, uint32_t size);
    void Emit(size_t tag_offset);
    size_t AfterStartTag(size_t p);
    size_t AppropriateEndTag(size_t from, std::string_view name) const;
    size_t ScriptEnd(size_t p) const;
    size_t Comment(size_t p);

    std::string_view m_page;
    Html5TokenSink* m_sink = nullptr;
    std::string m_tag_name;
    std::string m_names;   // the attribute names of the tag being read, one after another
    std::string m_values;  // the decoded values of the tag being read
    std::vector<AttrRecord> m_attrs;
    std::vector<Html5Attribute> m_views;
    // Many attributes: their names are also kept in a table, so telling a
    // repeated name costs the same however many there are.
    std::vector<uint32_t> m_name_slots;  // attribute number + 1; 0 = free
    std::vector<uint32_t> m_used_slots;
};

}  // namespace lm
