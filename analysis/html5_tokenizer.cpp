/*
 * Reads an HTML page once from left to right and reports its start tags, comments and raw-text
 * element contents to an Html5TokenSink; text between tags and all end tags are not reported. Run
 * jumps from one "<" to the next and passes each kind of markup to its reader: Tag runs a state
 * machine that fills the member buffers m_tag_name, m_names, m_values and m_attrs, and Emit turns
 * those records into views for the sink. After a start tag, AfterStartTag uses the name Tag left
 * in m_tag_name to skip script, plaintext and text-only contents as one RawText piece. The buffers
 * are reused, and the next Tag call clears them, so views handed to the sink point into storage
 * that changes with the next tag.
 */
#include "analysis/html5_tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "analysis/char_refs.h"
#include "platform/string_hash.h"

namespace lm {

namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // what a NUL byte becomes

// The blanks between the parts of a tag: tab, LF, FF and space, and CR, which
// a browser turns into LF before it tokenizes.
constexpr std::array<bool, 256> MakeSpaces() {
    std::array<bool, 256> t{};
    for (const unsigned char c : {'\t', '\n', '\f', '\r', ' '}) t[c] = true;
    return t;
}
constexpr std::array<bool, 256> kSpace = MakeSpaces();
bool IsSpace(char c) { return kSpace[static_cast<unsigned char>(c)]; }
// OR-ing 0x20 folds upper case onto lower case: 'A' (0x41) becomes 'a' (0x61), while '@' (0x40)
// becomes '`' (0x60), which is outside the range.
bool IsAsciiAlpha(char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; }

// Bytes that end the plain run of an attribute value: its closing quote (or
// blanks and ">" when unquoted), "&" and NUL.
constexpr std::array<bool, 256> MakeValueStops(char quote) {
    std::array<bool, 256> t{};
    // Stopping at "&" and NUL lets AttributeValue switch to a decoded copy only for values that
    // need one.
    t['&'] = t[0] = true;
    if (quote) {
        t[static_cast<unsigned char>(quote)] = true;
    } else {
        for (const unsigned char c : {'\t', '\n', '\f', '\r', ' ', '>'}) t[c] = true;
    }
    return t;
}
constexpr std::array<bool, 256> kDoubleQuotedStops = MakeValueStops('"');
constexpr std::array<bool, 256> kSingleQuotedStops = MakeValueStops('\'');
constexpr std::array<bool, 256> kUnquotedStops = MakeValueStops(0);

// Bytes that end the plain run of a tag or attribute name.
constexpr std::array<bool, 256> MakeNameStops(bool attribute) {
    std::array<bool, 256> t{};
    for (const unsigned char c : {'\t', '\n', '\f', '\r', ' ', '/', '>'}) t[c] = true;
    t[0] = true;
    // Upper-case letters break the run so the state machine can lower each one by itself; "DiV" is
    // read as 'D', then the run "i", then 'V', giving "div".
    for (unsigned c = 'A'; c <= 'Z'; ++c) t[c] = true;
    // Only attribute names stop at "="; "<a=b>" has the tag name "a=b".
    if (attribute) t['='] = true;
    return t;
}
constexpr std::array<bool, 256> kTagNameStops = MakeNameStops(false);
constexpr std::array<bool, 256> kAttrNameStops = MakeNameStops(true);

enum class ContentKind { Tags, Text, Script, Plain };

// What follows a start tag: elements whose contents a browser does not read as tags.
ContentKind ContentOf(std::string_view name) {
    static constexpr std::string_view kText[] = {"title", "textarea", "style", "xmp", "iframe", "noembed", "noframes"};
    if (name == "script") return ContentKind::Script;
    if (name == "plaintext") return ContentKind::Plain;
    for (const std::string_view t : kText)
        if (name == t) return ContentKind::Text;
    // Every other name, including unknown ones, is followed by ordinary markup.
    return ContentKind::Tags;
}

// Whether `text` from `at` holds `lower_name` in any letter case.
bool NameAt(std::string_view text, size_t at, std::string_view lower_name) {
    // Callers keep `at` no greater than text.size(), so the subtraction cannot wrap.
    if (text.size() - at < lower_name.size()) return false;
    for (size_t k = 0; k < lower_name.size(); ++k)
        if (LowerAscii(text[at + k]) != lower_name[k]) return false;
    return true;
}

}  // namespace

void Html5Tokenizer::Run(std::string_view page, Html5TokenSink& sink) {
    m_page = page;
    m_sink = &sink;
    // A table grown by one hostile page is not kept for the next ones.
    if (m_name_slots.size() > 4096) decltype(m_name_slots)().swap(m_name_slots);
    const size_t n = page.size();
    size_t p = 0;
    while (p < n) {
        // Bytes before the next "<" are plain text, which the sink never receives.
        const void* lt = std::memchr(page.data() + p, '<', n - p);
        if (!lt) return;
        const size_t q = size_t(static_cast<const char*>(lt) - page.data());
        // A "<" as the last byte has nothing after it to read.
        if (q + 1 >= n) return;
        const char c = page[q + 1];
        if (IsAsciiAlpha(c)) {
            // Tag gets the position of the first letter of the name and returns npos when the page
            // ends inside the tag.
            p = Tag(q + 1, true);
            if (p == std::string_view::npos) return;
            // This must follow Tag directly, because it reads the name Tag left in m_tag_name.
            p = AfterStartTag(p);
        } else if (c == '/') {
            if (q + 2 >= n) return;
            const char c2 = page[q + 2];
            if (IsAsciiAlpha(c2)) {
                p = Tag(q + 2, false);
            } else if (c2 == '>') {
                p = q + 3;  // "</>" is dropped
            } else {
                // A bogus comment, up to the first ">".
                const size_t gt = page.find('>', q + 2);
                p = gt == std::string_view::npos ? gt : gt + 1;
            }
        } else if (c == '!') {
            // Here q + 2 is at most n, so compare cannot throw; past the end it just compares
            // fewer bytes.
            if (page.compare(q + 2, 2, "--") == 0) {
                p = Comment(q + 4);
            } else {
                // DOCTYPE, CDATA outside SVG and MathML, and other declarations end at the first ">".
                const size_t gt = page.find('>', q + 2);
                p = gt == std::string_view::npos ? gt : gt + 1;
            }
        } else if (c == '?') {
            // A processing instruction is read as a bogus comment that ends at the first ">".
            const size_t gt = page.find('>', q + 2);
            p = gt == std::string_view::npos ? gt : gt + 1;
        } else {
            p = q + 1;  // a "<" of the text
        }
        if (p == std::string_view::npos) return;
    }
}

// Gets the position just after "<!--" and returns the position after the comment, or npos when it
// runs to the end of the page.
size_t Html5Tokenizer::Comment(size_t p) {
    const std::string_view page = m_page;
    const size_t n = page.size();
    // "<!-->" and "<!--->" are empty comments.
    if (p < n && page[p] == '>') {
        m_sink->Comment({}, p);
        return p + 1;
    }
    if (p + 1 < n && page[p] == '-' && page[p + 1] == '>') {
        m_sink->Comment({}, p);
        return p + 2;
    }
    // Otherwise the first "-->" or "--!>" ends it.
    for (size_t from = p;;) {
        const size_t gt = page.find('>', from);
        if (gt == std::string_view::npos) {
            // An unclosed comment takes the rest of the page, and npos stops Run.
            m_sink->Comment(page.substr(p), p);
            return gt;
        }
        // For "<!--a-->", p is at 'a' and gt = p + 3, so the reported text is substr(p, 1), which
        // is "a".
        if (gt >= p + 2 && page[gt - 1] == '-' && page[gt - 2] == '-') {
            m_sink->Comment(page.substr(p, gt - 2 - p), p);
            return gt + 1;
        }
        if (gt >= p + 3 && page[gt - 1] == '!' && page[gt - 2] == '-' && page[gt - 3] == '-') {
            m_sink->Comment(page.substr(p, gt - 3 - p), p);
            return gt + 1;
        }
        // A ">" without "--" before it belongs to the comment text.
        from = gt + 1;
    }
}

// Tells whether the name at m_names[from, from + size) is already held by a kept attribute of this
// tag. In table mode a new name is also inserted at index m_attrs.size(), which matches the record
// the caller pushes right after a false return; slots hold index + 1 so 0 marks an empty slot.
bool Html5Tokenizer::IsDuplicateName(uint32_t from, uint32_t size) {
    const std::string_view name(m_names.data() + from, size);
    const auto name_of = [&](const AttrRecord& a) { return std::string_view(m_names.data() + a.NameFrom, a.NameSize); };
    constexpr size_t kLinear = 8;
    if (m_attrs.size() < kLinear) {
        for (const AttrRecord& a : m_attrs)
            if (name_of(a) == name) return true;
        return false;
    }
    // The names of a tag with many attributes go into an open-addressing table
    // of attribute numbers, kept at most half full; only its used slots are
    // cleared for the next tag.
    const auto insert = [&](uint32_t index, size_t hash) {
        // The table size starts at 64 and only doubles, so it is a power of two and the mask
        // replaces a modulo.
        const size_t mask = m_name_slots.size() - 1;
        size_t i = hash & mask;
        while (m_name_slots[i] != 0) i = (i + 1) & mask;
        m_name_slots[i] = index + 1;
        m_used_slots.push_back(uint32_t(i));
    };
    // The table is built when a tag first reaches eight attributes, and rebuilt when one more
    // would make it over half full: with 31 names, 2 * 32 = 64 still fits, but at 32 names 66 > 64
    // grows it to 128 and every name is inserted again.
    if (m_used_slots.empty() || 2 * (m_attrs.size() + 1) > m_name_slots.size()) {
        for (const uint32_t s : m_used_slots) m_name_slots[s] = 0;
        m_used_slots.clear();
        size_t size = std::max<size_t>(64, m_name_slots.size());
        while (2 * (m_attrs.size() + 1) > size) size *= 2;
        // When the size stays the same, the loop above has already zeroed every slot that was
        // used.
        if (size != m_name_slots.size()) m_name_slots.assign(size, 0);
        for (uint32_t k = 0; k < m_attrs.size(); ++k) insert(k, StringHash{}(name_of(m_attrs[k])));
    }
    const size_t hash = StringHash{}(name);
    const size_t mask = m_name_slots.size() - 1;
    // Probing stops at the first empty slot; keeping the table at most half full means one always
    // exists.
    for (size_t i = hash & mask; m_name_slots[i] != 0; i = (i + 1) & mask)
        if (name_of(m_attrs[m_name_slots[i] - 1]) == name) return true;
    insert(uint32_t(m_attrs.size()), hash);
    return false;
}

// Gets the position of the value's first byte and returns the position after its closing quote,
// or, when unquoted, the position of the blank or ">" that ended it, which Tag then reads. It
// returns npos when the page ends first. The value stays a view into the page until the first "&"
// or NUL; from there the value is copied into m_values.
size_t Html5Tokenizer::AttributeValue(size_t p, AttrRecord& attr, bool keep) {
    const std::string_view page = m_page;
    const size_t n = page.size();
    // Tag calls this only with p < n, so page[p] is a real byte.
    const char quote = page[p] == '"' || page[p] == '\'' ? page[p] : 0;
    const std::array<bool, 256>& stops =
        quote == '"' ? kDoubleQuotedStops : quote == '\'' ? kSingleQuotedStops : kUnquotedStops;
    const size_t start = quote ? p + 1 : p;
    // ValueOffset keeps the position in the page even when the value is a decoded copy.
    attr.ValueOffset = start;
    attr.ValueFrom = start;
    attr.ValueDecoded = false;
    size_t j = start;
    for (;;) {
        while (j < n && !stops[static_cast<unsigned char>(page[j])]) {
            if (attr.ValueDecoded) m_values += page[j];
            ++j;
        }
        // A value cut off by the end of the page gives npos, and Tag drops the whole tag.
        if (j >= n) return std::string_view::npos;
        const char c = page[j];
        if (c != '&' && c != '\0') break;  // the end of the value
        // A value that is not kept is only skipped, so the scratch record keeps page offsets and
        // no copy is made.
        if (!keep) {
            ++j;
            continue;
        }
        if (!attr.ValueDecoded) {
            attr.ValueDecoded = true;
            attr.ValueFrom = m_values.size();
            m_values.append(page.substr(start, j - start));
        }
        if (c == '\0') {
            m_values += kReplacementChar;
            ++j;
            continue;
        }
        const size_t used = DecodeCharRef(page, j, true, m_values);
        // When nothing was decoded, the "&" stays as a literal byte.
        if (used == 0) {
            m_values += '&';
            ++j;
        } else {
            j += used;
        }
    }
    // For the quoted value "abc" starting at p, start is p + 1, j stops at the closing quote at p
    // + 4, the size is 3, and p + 5 is returned.
    attr.ValueSize = attr.ValueDecoded ? m_values.size() - attr.ValueFrom : j - start;
    return quote ? j + 1 : j;
}

// Gets the position of the name's first letter, so the "<" is one byte back for a start tag and
// two bytes back for "</".
size_t Html5Tokenizer::Tag(size_t p, bool start) {
    const std::string_view page = m_page;
    const size_t n = page.size();
    const size_t tag_offset = p - (start ? 1 : 2);
    m_tag_name.clear();
    m_names.clear();
    m_values.clear();
    m_attrs.clear();
    // Only the used slots are zeroed, so the table is empty again for this tag without being
    // reallocated.
    for (const uint32_t s : m_used_slots) m_name_slots[s] = 0;
    m_used_slots.clear();

    enum class State { TagName, BeforeName, Name, AfterName, BeforeValue, AfterQuotedValue, SelfClosing };
    State state = State::TagName;
    size_t i = p;
    uint32_t name_from = 0;
    bool name_kept = false;  // the attribute being read is not a repeated one
    AttrRecord scratch{};
    // End tags may carry attributes too; they are read over and dropped.
    const auto begin_attribute = [&] {
        name_from = uint32_t(m_names.size());
        state = State::Name;
    };
    const auto end_name = [&] {
        const uint32_t size = uint32_t(m_names.size() - name_from);
        // End tags never call IsDuplicateName because of the short circuit. For a repeated name
        // the first one wins: the later name's bytes are removed, and its value goes to scratch.
        name_kept = start && !IsDuplicateName(name_from, size);
        if (name_kept) {
            m_attrs.push_back({name_from, size, 0, 0, 0, false});
        } else {
            m_names.resize(name_from);
        }
    };
    for (;;) {
        // Also catches a run in the name states that reached the end of the page and broke out of
        // the switch.
        if (i >= n) return std::string_view::npos;  // a tag cut off by the end of the page is dropped
        const char c = page[i];
        switch (state) {
        case State::TagName: {
            size_t run = i;
            while (run < n && !kTagNameStops[static_cast<unsigned char>(page[run])]) ++run;
            m_tag_name.append(page.substr(i, run - i));
            i = run;
            if (i >= n) break;
            const char s = page[i];
            if (IsSpace(s)) {
                state = State::BeforeName;
            } else if (s == '/') {
                state = State::SelfClosing;
            } else if (s == '>') {
                if (start) Emit(tag_offset);
                return i + 1;
            } else if (s == '\0') {
                m_tag_name += kReplacementChar;
            } else {
                m_tag_name += LowerAscii(s);
            }
            ++i;
            break;
        }
        case State::BeforeName:
            if (IsSpace(c)) {
                ++i;
            } else if (c == '/' || c == '>') {
                // The "/" or ">" is not consumed; AfterName reads it.
                state = State::AfterName;
            } else {
                begin_attribute();
                if (c == '=') {
                    m_names += c;  // "=" may start a name, though nowhere else
                    ++i;
                }
            }
            break;
        case State::Name: {
            size_t run = i;
            while (run < n && !kAttrNameStops[static_cast<unsigned char>(page[run])]) ++run;
            m_names.append(page.substr(i, run - i));
            i = run;
            if (i >= n) break;
            const char s = page[i];
            if (IsSpace(s) || s == '/' || s == '>') {
                end_name();
                state = State::AfterName;
            } else if (s == '=') {
                end_name();
                state = State::BeforeValue;
                ++i;
            } else {
                m_names += s == '\0' ? kReplacementChar : std::string_view(&s, 1);
                // The only other stops are NUL and upper-case letters, so the byte just appended
                // is a letter to lower.
                if (s != '\0') m_names.back() = LowerAscii(s);
                ++i;
            }
            break;
        }
        case State::AfterName:
            if (IsSpace(c)) {
                ++i;
            } else if (c == '/') {
                state = State::SelfClosing;
                ++i;
            } else if (c == '=') {
                state = State::BeforeValue;
                ++i;
            } else if (c == '>') {
                if (start) Emit(tag_offset);
                return i + 1;
            } else {
                // A new name after a name with no value begins without consuming its byte.
                begin_attribute();
            }
            break;
        case State::BeforeValue:
            if (IsSpace(c)) {
                ++i;
            } else if (c == '>') {
                if (start) Emit(tag_offset);
                return i + 1;
            } else {
                // Values of repeated names and of end-tag attributes go into scratch, which leaves
                // the kept records unchanged.
                AttrRecord& attr = name_kept ? m_attrs.back() : scratch;
                const bool quoted = c == '"' || c == '\'';
                i = AttributeValue(i, attr, name_kept);
                if (i == std::string_view::npos) return i;
                state = quoted ? State::AfterQuotedValue : State::BeforeName;
            }
            break;
        case State::AfterQuotedValue:
            if (IsSpace(c)) {
                state = State::BeforeName;
                ++i;
            } else if (c == '/') {
                state = State::SelfClosing;
                ++i;
            } else if (c == '>') {
                if (start) Emit(tag_offset);
                return i + 1;
            } else {
                // In `a="1"b="2"`, b starts right after the quote with no blank between.
                state = State::BeforeName;
            }
            break;
        case State::SelfClosing:
            if (c == '>') {
                if (start) Emit(tag_offset);
                return i + 1;
            }
            // A "/" not followed by ">" is ignored, and its next byte is read again as BeforeName.
            // The sink is not told whether a tag ended with "/>".
            state = State::BeforeName;
            break;
        }
    }
}

// Records hold offsets rather than views because appending to m_names or m_values may reallocate
// them; views are made here, after the last append.
void Html5Tokenizer::Emit(size_t tag_offset) {
    m_views.clear();
    for (const AttrRecord& a : m_attrs) {
        const std::string_view value = a.ValueDecoded ? std::string_view(m_values).substr(a.ValueFrom, a.ValueSize)
                                                      : m_page.substr(a.ValueFrom, a.ValueSize);
        m_views.push_back({std::string_view(m_names).substr(a.NameFrom, a.NameSize), value, a.ValueOffset});
    }
    m_sink->StartTag(m_tag_name, m_views, tag_offset);
}

// Returns the position of the "<" of the first "</name" in any case that is followed by a blank,
// "/" or ">", or n when there is none.
size_t Html5Tokenizer::AppropriateEndTag(size_t from, std::string_view name) const {
    const std::string_view page = m_page;
    const size_t n = page.size();
    for (size_t q = from;; ++q) {
        const void* lt = q < n ? std::memchr(page.data() + q, '<', n - q) : nullptr;
        if (!lt) return n;
        q = size_t(static_cast<const char*>(lt) - page.data());
        const size_t after = q + 2 + name.size();
        // A name that ends exactly at the end of the page does not count, because the byte after
        // it must exist.
        if (after < n && page[q + 1] == '/' && NameAt(page, q + 2, name) &&
            (IsSpace(page[after]) || page[after] == '/' || page[after] == '>'))
            return q;
    }
}

// Returns the position of the "<" of the end tag that ends the script, or n when there is none.
size_t Html5Tokenizer::ScriptEnd(size_t p) const {
    const std::string_view page = m_page;
    const size_t n = page.size();
    constexpr std::string_view kScript = "script";
    const auto ends_name = [](char c) { return IsSpace(c) || c == '/' || c == '>'; };
    // "script" standing at `at` as a whole word.
    const auto script_word = [&](size_t at, size_t end) {
        // The length check stops a longer word such as "scripts" from matching.
        return end - at == kScript.size() && end < n && ends_name(page[end]) && NameAt(page, at, kScript);
    };
    const auto end_tag_at = [&](size_t lt) {
        return lt + 1 < n && page[lt + 1] == '/' && script_word(lt + 2, lt + 2 + kScript.size());
    };
    const auto letters_from = [&](size_t at) {
        while (at < n && IsAsciiAlpha(page[at])) ++at;
        return at;
    };
    // "<!--" escapes the script, and "<script" inside the escape escapes it
    // twice: there even "</script>" does not end it, only "-->" does.
    enum class State { Plain, Escaped, DoubleEscaped };
    State state = State::Plain;
    int dashes = 0;  // how many "-" came just before, up to two
    size_t i = p;
    while (i < n) {
        if (state == State::Plain) {
            const void* lt = std::memchr(page.data() + i, '<', n - i);
            if (!lt) return n;
            i = size_t(static_cast<const char*>(lt) - page.data());
            if (end_tag_at(i)) return i;
            if (page.compare(i + 1, 3, "!--") == 0) {
                state = State::Escaped;
                // Counting the "--" of "<!--" as dashes already there makes "<!-->" close the
                // escape at once.
                dashes = 2;
                i += 4;
            } else {
                ++i;
            }
            continue;
        }
        const char c = page[i];
        if (c == '-') {
            dashes = dashes < 2 ? dashes + 1 : 2;
            ++i;
            continue;
        }
        // "-->" goes back to Plain from either escaped state.
        if (c == '>' && dashes == 2) state = State::Plain;
        dashes = 0;
        if (c != '<') {
            ++i;
            continue;
        }
        if (state == State::Escaped) {
            if (end_tag_at(i)) return i;
            const size_t end = letters_from(i + 1);
            if (script_word(i + 1, end)) {
                state = State::DoubleEscaped;
                // The end + 1 step skips the blank, "/" or ">" that ended the word.
                i = end + 1;
            } else {
                // With no letters after "<", end equals i, so max makes sure the scan moves
                // forward.
                i = std::max(end, i + 1);
            }
            continue;
        }
        // When escaped twice, "</script" only goes back to one escape.
        if (i + 1 < n && page[i + 1] == '/') {
            const size_t end = letters_from(i + 2);
            if (script_word(i + 2, end)) {
                state = State::Escaped;
                i = end + 1;
            } else {
                i = end;
            }
            continue;
        }
        ++i;
    }
    return n;
}

// Returns p unchanged for ordinary markup. Otherwise it returns the position of the closing "</"
// tag, which Run then reads as an end tag: "<title>a</title>" gives RawText "a". For plaintext it
// returns n. RawText is sent even when the contents are empty.
size_t Html5Tokenizer::AfterStartTag(size_t p) {
    const ContentKind kind = ContentOf(m_tag_name);
    if (kind == ContentKind::Tags) return p;
    const size_t n = m_page.size();
    size_t end = n;
    if (kind == ContentKind::Script) end = ScriptEnd(p);
    else if (kind == ContentKind::Text) end = AppropriateEndTag(p, m_tag_name);
    m_sink->RawText(m_tag_name, m_page.substr(p, end - p), p);
    return end;
}

}  // namespace lm
