// Turns the ё word forms of the dictionary word lists (data/eyo-kernel) and our
// own list of doubtful words into a C++ source file holding the two built-in
// word tables. Built and run by the build itself, so that neither set-up nor
// build needs anything beyond the compiler.
//
//   make_yo_tables SAFE.txt NOT_SAFE.txt DOUBTFUL.txt OUT.cpp [--stats]
//
// Each table is a run of records without gaps: a length byte L (1 to 255)
// followed by the word's L bytes of UTF-8. Records are not padded to a fixed
// size, because some forms of the lists are longer than 46 bytes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::size_t kMaxWordBytes = 255;
constexpr std::size_t kDoubtfulCount = 145;

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "make_yo_tables: " << message << '\n';
    std::exit(1);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The code point that starts at `pos`, and the position after it. The lists
// are valid UTF-8; a stray byte is taken as itself and never matches a letter.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    if (pos + length > text.size()) length = 1;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) cp = (cp << 6) | (byte(pos + i) & 0x3F);
    pos += length;
    return cp;
}

// The white space that the lists' own loader trims: ASCII and Unicode spaces,
// line ends and the byte order mark.
bool IsSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!IsSpace(NextCodePoint(text, next))) break;
        begin = next;
    }
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        if (!IsSpace(NextCodePoint(text, pos))) end = pos;
    }
    return text.substr(begin, end - begin);
}

// Lines split at LF, each losing one CR before it.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

bool IsRussianLetter(char32_t cp) { return (cp >= 0x0410 && cp <= 0x044F) || cp == 0x0401 || cp == 0x0451; }

bool IsWord(std::string_view word) {
    if (word.empty()) return false;
    for (std::size_t pos = 0; pos < word.size();) {
        if (!IsRussianLetter(NextCodePoint(word, pos))) return false;
    }
    return true;
}

bool HasYo(std::string_view word) {
    return word.find("ё") != std::string_view::npos || word.find("Ё") != std::string_view::npos;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The "е" spelling in lower case, the key under which a form is looked up.
// Only Russian letters are lowered: a key holding anything else can never
// equal the key of a word, which consists of Russian letters alone.
std::string EKey(std::string_view word) {
    std::string key;
    for (std::size_t pos = 0; pos < word.size();) {
        const std::size_t start = pos;
        char32_t cp = NextCodePoint(word, pos);
        if (cp == 0x0401 || cp == 0x0451) cp = 0x0435;   // Ё, ё -> е
        else if (cp >= 0x0410 && cp <= 0x042F) cp += 0x20;
        else if (cp < 0x0400 || cp > 0x045F) { key.append(word.substr(start, pos - start)); continue; }
        AppendUtf8(key, cp);
    }
    return key;
}

struct Form {
    std::string form;
    bool lowerOnly;
};

// A dictionary line holds one form, or a stem followed by one bracketed group of
// endings separated by "|" (an empty ending gives the stem alone); a "#" starts a
// note that runs to the end of the line. This is how the lists' own loader
// reads them, down to ignoring anything after the closing bracket.
// A leading "_" marks a form that is right only with a lower-case first letter.
std::vector<Form> ExpandDictionary(const std::string& text) {
    std::vector<Form> forms;
    for (std::string_view entry : Lines(Trim(text))) {
        if (const std::size_t hash = entry.find('#'); hash != std::string_view::npos) entry = Trim(entry.substr(0, hash));
        std::vector<std::string> variants;
        if (entry.find('(') != std::string_view::npos) {
            std::vector<std::string_view> parts;
            std::size_t start = 0;
            for (std::size_t i = 0; i <= entry.size(); ++i) {
                if (i == entry.size() || entry[i] == '(' || entry[i] == '|' || entry[i] == ')') {
                    parts.push_back(entry.substr(start, i - start));
                    start = i + 1;
                }
            }
            for (std::size_t i = 1; i + 1 < parts.size(); ++i) variants.push_back(std::string(parts[0]) + std::string(parts[i]));
        } else {
            variants.emplace_back(entry);
        }
        for (std::string& form : variants) {
            const bool lowerOnly = !form.empty() && form[0] == '_';
            if (lowerOnly) form.erase(0, 1);
            forms.push_back({std::move(form), lowerOnly});
        }
    }
    return forms;
}

std::string Table(const char* name, const char* countName, const std::vector<std::string>& words) {
    std::size_t bytes = 0;
    std::string out = "extern const std::size_t " + std::string(countName) + " = " + std::to_string(words.size()) + ";\n";
    out += "extern const char " + std::string(name) + "[] =\n";
    for (const std::string& word : words) {
        if (word.size() > kMaxWordBytes) {
            Fail("\"" + word + "\" has " + std::to_string(word.size()) + " bytes, a record holds at most " +
                 std::to_string(kMaxWordBytes));
        }
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(word.size()));
        out += "    \"" + std::string(octal) + word + "\"\n";
        bytes += 1 + word.size();
    }
    out += "    ;\n";
    out += "static_assert(sizeof(" + std::string(name) + ") == " + std::to_string(bytes) + " + 1);\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool stats = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--stats") stats = true;
        else paths.emplace_back(argv[i]);
    }
    if (paths.size() != 4) {
        std::cerr << "usage: make_yo_tables SAFE.txt NOT_SAFE.txt DOUBTFUL.txt OUT.cpp [--stats]\n";
        return 2;
    }
    const std::string& safePath = paths[0];
    const std::string& notSafePath = paths[1];
    const std::string& doubtfulPath = paths[2];
    const std::string& outPath = paths[3];

    const std::string doubtfulText = ReadFile(doubtfulPath);
    std::vector<std::string> doubtful;
    for (std::string_view line : Lines(doubtfulText)) {
        line = Trim(line);
        if (!line.empty() && line[0] != '#') doubtful.emplace_back(line);
    }
    if (doubtful.size() != kDoubtfulCount) {
        Fail(doubtfulPath + " lists " + std::to_string(doubtful.size()) + " doubtful words, expected " +
             std::to_string(kDoubtfulCount));
    }
    for (const std::string& word : doubtful) {
        if (!IsWord(word) || word.find("ё") == std::string::npos) {
            Fail("doubtful word \"" + word + "\" is not a lower-case word with \"ё\"");
        }
    }

    // Forms whose "е" spelling is also a right word in some meaning must never be
    // reported as errors: the doubtful words and the lists' own unsafe forms.
    std::unordered_set<std::string> excluded;
    for (const std::string& word : doubtful) excluded.insert(EKey(word));
    for (const Form& form : ExpandDictionary(ReadFile(notSafePath))) excluded.insert(EKey(form.form));

    struct { std::size_t expanded = 0, lowerOnly = 0, notWord = 0, noYo = 0, excluded = 0, repeated = 0; } counts;
    std::unordered_set<std::string> seen;
    std::vector<std::string> yoWords;
    for (Form& form : ExpandDictionary(ReadFile(safePath))) {
        counts.expanded++;
        // Our lookup ignores case, so a form that is wrong with a capital cannot be told apart.
        if (form.lowerOnly) { counts.lowerOnly++; continue; }
        if (!IsWord(form.form)) { counts.notWord++; continue; }
        // Without a "ё" the form is its own "е" spelling and would flag a correct word.
        if (!HasYo(form.form)) { counts.noYo++; continue; }
        if (excluded.count(EKey(form.form))) { counts.excluded++; continue; }
        if (!seen.insert(form.form).second) { counts.repeated++; continue; }
        yoWords.push_back(std::move(form.form));
    }

    const std::string source =
        "// Generated by data/make_yo_tables.cpp from the word lists in data/eyo-kernel and\n"
        "// data/doubtful_words.txt. Do not edit: change the generator or its inputs.\n"
        "// The words are UTF-8; the length byte of each record is an octal escape.\n"
        "#include \"data/yo_tables.h\"\n"
        "\n"
        "namespace lm {\n"
        "\n" +
        Table("DoubtfulWordTable", "DoubtfulWordCount", doubtful) + "\n" +
        Table("YoWordTable", "YoWordCount", yoWords) + "\n" +
        "}  // namespace lm\n";

    // Written under another name first, so an interrupted run leaves no half file
    // that the build would take as up to date.
    const std::string tmpPath = outPath + ".tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary);
        out << source;
        if (!out.flush()) Fail("cannot write " + tmpPath);
    }
    std::error_code error;
    std::filesystem::rename(tmpPath, outPath, error);
    if (error) Fail("cannot rename " + tmpPath + ": " + error.message());

    if (stats) {
        std::cout << "expanded " << counts.expanded << "\nlower-case only " << counts.lowerOnly << "\nnot a word "
                  << counts.notWord << "\nwithout ё " << counts.noYo << "\nexcluded " << counts.excluded
                  << "\nrepeated " << counts.repeated << "\nexcluded keys " << excluded.size() << "\nё words "
                  << yoWords.size() << '\n';
    }
    return 0;
}
