// gen_site OUTDIR PAGES
//
// Writes a synthetic site of PAGES pages for the benchmark: nested folders of
// 20 to 50 pages each, pages of 3 to 8 KB with 20 to 60 references of every
// kind, shared pictures, style sheets and scripts, Russian text, and a small
// share of broken links, missing resources and files nobody refers to.
//
// Every choice comes from one fixed-seed generator and integer arithmetic, so
// the same arguments give the same bytes on any machine and with any standard
// library (no std:: distributions, no floating point, no hashed containers).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Deterministic 64-bit generator through which every random choice of the program goes; its whole
// state is one counter, so a copy of an instance yields the same future sequence as the original.
class SplitMix64 {
public:
    // The seed becomes the starting counter as it is; StreamFor scrambles seeds before they get
    // here.
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}

    // Advances the counter by a fixed step and scrambles the new counter with xor-shifts and
    // multiplications; unsigned 64-bit arithmetic wraps the same on every platform, so the n-th
    // value from a given seed is the same everywhere.
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo..hi, both included. The modulo bias is irrelevant here and keeps the
    // sequence simple to reproduce.
    int Range(int lo, int hi) { return lo + int(Next() % std::uint64_t(hi - lo + 1)); }
    // per_mille is out of a thousand: Chance(1) is true about once in 1000 calls, Chance(500)
    // about half the time. Each call uses exactly one draw, true or not.
    bool Chance(int per_mille) { return int(Next() % 1000) < per_mille; }
    // Indexes with a draw modulo the size, so the vector must not be empty; every caller here
    // passes a fixed non-empty list, a checked list, or a folder's LinkablePages, which always
    // holds its index.html.
    template <class T>
    const T& Pick(const std::vector<T>& items) { return items[size_t(Next() % items.size())]; }

private:
    std::uint64_t m_state;
};

// Root of every stream: changing it changes every generated byte, while keeping it keeps the
// output reproducible.
constexpr std::uint64_t kSeed = 0x4C696E6B6D657472ull;

// Each page draws from a stream of its own, so its content does not depend on
// how many numbers the pages before it used.
SplitMix64 StreamFor(std::uint64_t kind, std::uint64_t index) {
    // Kind 1 is used for the plan, 2 for each page and 3 for the shared files; the mixed seed goes
    // through one Next() so the stream does not start from the raw xor of its inputs.
    SplitMix64 mix(kSeed ^ (kind * 0xD1B54A32D192ED03ull) ^ (index * 0x9E3779B97F4A7C15ull));
    return SplitMix64(mix.Next());
}

// ---- words ---------------------------------------------------------------

const std::vector<std::string> kWords = {
    "библиотека", "библиотеки", "библиотеке", "книга", "книги", "книгу", "книгой", "книжный",
    "читатель", "читатели", "читателей", "читателям", "чтение", "чтения", "город", "города",
    "городе", "улица", "улицы", "улице", "дом", "дома", "доме", "школа", "школы", "школе",
    "история", "истории", "музей", "музея", "выставка", "выставки", "выставку", "встреча",
    "встречи", "встречу", "праздник", "праздника", "концерт", "концерта", "клуб", "клуба",
    "клубе", "занятия", "занятий", "работа", "работы", "работу", "время", "времени", "день",
    "дня", "неделя", "недели", "месяц", "месяца", "год", "года", "году", "весна", "весной",
    "осень", "осенью", "зима", "зимой", "утро", "вечер", "вечером", "люди", "людей", "дети",
    "детей", "детям", "родители", "родителей", "друзья", "друзей", "гости", "гостей",
    "новый", "новая", "новое", "новые", "новых", "старый", "старая", "старые", "большой",
    "большая", "большие", "маленький", "маленькая", "хороший", "хорошая", "интересный",
    "интересная", "интересные", "местный", "местные", "районный", "районная", "городской",
    "городская", "первый", "первая", "второй", "последний", "каждый", "каждая", "красивый",
    "светлый", "тихий", "добрый", "читать", "читает", "читают", "писать", "пишет", "пишут",
    "приходить", "приходите", "приглашаем", "рассказать", "рассказывает", "узнать",
    "показать", "открыть", "открыта", "открылась", "работает", "работают", "готовит",
    "собирает", "собирается", "проходит", "проходят", "можно", "нужно", "надо", "очень",
    "много", "мало", "часто", "редко", "сегодня", "завтра", "вчера", "теперь", "потом",
    "снова", "уже", "только", "даже", "тоже", "также", "здесь", "там", "где", "когда",
    "если", "чтобы", "потому", "что", "как", "который", "которая", "которые", "этот", "эта",
    "это", "эти", "наш", "наша", "наши", "ваш", "ваша", "свой", "своя", "и", "и", "и", "в",
    "в", "в", "на", "на", "с", "со", "к", "по", "по", "о", "об", "от", "до", "из", "за",
    "для", "про", "без", "у", "но", "а", "а", "или", "не", "не", "ни", "мы", "вы", "они",
    "он", "она", "её", "ещё", "всё", "пройдёт", "ребёнок", "ребёнка", "ведёт", "идёт",
    "учёный", "зелёный", "отчёт", "берёза", "берёзы", "лёгкий", "ёлочные", "приём",
    "окно", "окна", "стол", "столы", "зал", "зале", "залы", "сад", "сада", "саду", "река",
    "реки", "реке", "парк", "парка", "парке", "площадь", "площади", "мост", "моста",
    "газета", "газеты", "журнал", "журналы", "статья", "статьи", "статью", "рассказ",
    "рассказы", "повесть", "повести", "стихи", "стихов", "роман", "романы", "автор",
    "автора", "авторы", "писатель", "писателя", "поэт", "поэта", "художник", "художника",
    "картина", "картины", "фотография", "фотографии", "архив", "архива", "документ",
    "документы", "письмо", "письма", "вопрос", "вопросы", "ответ", "ответы", "совет",
    "советы", "правила", "порядок", "список", "списка", "программа", "программы",
};

// Words the ё check reports, and doubtful ones: rare, as in real text.
const std::vector<std::string> kYoErrorWords = {"еще", "елка", "ее", "черный", "теплый", "зеленый"};
const std::vector<std::string> kDoubtfulWords = {"все", "небо"};

// Upper-cases the first letter of a word that starts with a Cyrillic or ASCII letter.
std::string Capitalized(std::string word) {
    // Only the first two bytes matter: a Cyrillic letter is two bytes in UTF-8 with lead byte 0xD0
    // or 0xD1, and its capital is reached by shifting the second byte, plus the lead byte for р..я
    // and ё.
    if (word.size() >= 2) {
        const unsigned char b0 = static_cast<unsigned char>(word[0]);
        const unsigned char b1 = static_cast<unsigned char>(word[1]);
        // а..п are D0 B0..BF and their capitals D0 90..9F, so subtracting 0x20 from the second
        // byte is enough: "книга" starts D0 BA, which becomes D0 9A, "К".
        if (b0 == 0xD0 && b1 >= 0xB0 && b1 <= 0xBF) {            // а..п
            word[1] = char(b1 - 0x20);
            return word;
        }
        // р..я sit under lead byte D1 but their capitals under D0: "река" starts D1 80, which
        // becomes D0 A0, "Р".
        if (b0 == 0xD1 && b1 >= 0x80 && b1 <= 0x8F) {            // р..я
            word[0] = char(0xD0);
            word[1] = char(b1 + 0x20);
            return word;
        }
        // Ё lies apart from the other capitals at D0 81, so ё (D1 91) needs a case of its own.
        if (b0 == 0xD1 && b1 == 0x91) {                          // ё
            word[0] = char(0xD0);
            word[1] = char(0x81);
            return word;
        }
    }
    // Words starting with anything else, such as a digit, a capital or a one-byte word like "и",
    // come back unchanged.
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = char(word[0] - 'a' + 'A');
    return word;
}

// One word in about a thousand comes from the ё list and about as many from the doubtful list; the
// second Chance is drawn only when the first fails, so the number of draws per word varies.
std::string Word(SplitMix64& rng) {
    if (rng.Chance(1)) return rng.Pick(kYoErrorWords);
    if (rng.Chance(1)) return rng.Pick(kDoubtfulWords);
    return rng.Pick(kWords);
}

// Joins count words with single blanks and capitalizes only the first; a count of 0 gives an empty
// string.
std::string Words(SplitMix64& rng, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += i == 0 ? Capitalized(Word(rng)) : Word(rng);
    }
    return text;
}

// ---- the site's plan -----------------------------------------------------

enum class PageKind { Html, Asp, Wml };

// One directory of the site; folders refer to each other by their index in SitePlan::Folders,
// index 0 being the root with no segments.
struct Folder {
    std::vector<std::string> Segments;   // from the site root
    // -1 only for the root; every other folder's parent was created before it, so a parent always
    // has a smaller index.
    int Parent = -1;
    // The root is 0; MakePlan stops offering folders of depth 4 as parents, so no folder is deeper
    // than 4.
    int Depth = 0;
    std::vector<int> Children;
    std::vector<int> Pages;              // the first one is the folder's index.html
    // Every page of the folder except drafts; index.html is never a draft, so this list is never
    // empty.
    std::vector<int> LinkablePages;      // pages that other pages may link to
    // Selects the FolderImages list that this folder's pages may use.
    int TopFolder = -1;                  // the depth-1 ancestor (itself at depth 1), -1 for the root
};

// One file to write; its index in SitePlan::Pages also seeds the stream its content is drawn from.
struct Page {
    int FolderIndex = 0;
    std::string Name;
    PageKind Kind = PageKind::Html;
    // WML pages get 0, others 2 to 8; links naming an s past N are the broken anchors that
    // PageLink makes.
    int Anchors = 0;                     // declares s1..sN with <a name=...>
    bool Draft = false;                  // nothing links to it
};

// A file outside the page folders, written under the joined Segments; a "%20" in Name becomes a
// blank in the name on disk.
struct SharedFile {
    std::vector<std::string> Segments;
    std::string Name;
};

struct SitePlan {
    std::vector<Folder> Folders;
    std::vector<Page> Pages;
    std::vector<SharedFile> Images;      // referenced from any page
    // With 40 images this is 38, so photo-38.jpg and icon-39.gif are written but never referenced.
    int ReferencedImages = 0;            // images past this one are never referenced
    // Sized to the folder count but filled only for depth-1 folders, which are the only indexes
    // TopFolder holds.
    std::vector<std::vector<SharedFile>> FolderImages;   // by top folder index, for its subtree
    std::vector<SharedFile> StyleSheets;
    std::vector<SharedFile> Scripts;
    std::vector<SharedFile> Backgrounds;
};

const std::vector<std::string> kFolderWords = {
    "news", "articles", "archive", "docs", "catalog", "events", "photo", "club", "projects",
    "reports", "history", "school", "sport", "culture", "travel", "reviews", "authors", "kids",
};
const std::vector<std::string> kCyrillicFolderWords = {"новости", "архив", "фото", "события"};
const std::vector<std::string> kPageStems = {
    "article", "news", "report", "review", "story", "notice", "event", "guide", "faq", "item",
    "chapter", "letter", "interview", "poster", "gallery",
};

// Lays out folders and pages first, then the shared files; all draws come from one stream seeded
// with page_count, so different counts give different layouts from the first folder on.
SitePlan MakePlan(int page_count) {
    SitePlan plan;
    SplitMix64 rng = StreamFor(1, std::uint64_t(page_count));

    std::vector<int> folder_sizes;
    plan.Folders.push_back(Folder{});
    // The root gets 20..50 pages, or all of them when page_count is smaller: PAGES 12 gives a
    // single folder of 12.
    folder_sizes.push_back(std::min(page_count, rng.Range(20, 50)));
    int remaining = page_count - folder_sizes[0];
    // Starts with the root; each new folder joins while its depth is below 4.
    std::vector<int> open_parents = {0};     // folders shallow enough to take a subfolder
    while (remaining > 0) {
        // A tenth of the folders hang off the root, the rest anywhere: a few wide
        // sections, each with its own deeper tree.
        const int parent = rng.Chance(100) ? 0 : rng.Pick(open_parents);
        Folder folder;
        folder.Parent = parent;
        folder.Depth = plan.Folders[size_t(parent)].Depth + 1;
        folder.Segments = plan.Folders[size_t(parent)].Segments;
        const int id = int(plan.Folders.size());
        const std::string& word = rng.Chance(20) ? rng.Pick(kCyrillicFolderWords) : rng.Pick(kFolderWords);
        // The id makes every segment unique, so repeated words never collide: "news-3" and
        // "news-17".
        folder.Segments.push_back(word + "-" + std::to_string(id));
        // A depth-1 folder is its own top; deeper folders inherit their parent's.
        folder.TopFolder = folder.Depth == 1 ? id : plan.Folders[size_t(parent)].TopFolder;
        plan.Folders[size_t(parent)].Children.push_back(id);
        plan.Folders.push_back(folder);
        if (folder.Depth < 4) open_parents.push_back(id);
        // remaining is positive here, so every folder gets at least one page; the last takes what
        // is left, e.g. 7 when remaining is 7.
        const int size = std::min(remaining, rng.Range(20, 50));
        folder_sizes.push_back(size);
        remaining -= size;
    }

    // Pages are numbered folder by folder, so a folder's pages are contiguous in plan.Pages and
    // the first of them is index.html.
    for (size_t f = 0; f < plan.Folders.size(); ++f) {
        Folder& folder = plan.Folders[f];
        for (int k = 0; k < folder_sizes[f]; ++k) {
            Page page;
            page.FolderIndex = int(f);
            page.Kind = PageKind::Html;
            if (k == 0) {
                page.Name = "index.html";
            } else {
                // Out of 1000: 0..14 .asp, 15..29 .wml, 30..129 .htm, 130..149 .shtml, 150..154
                // .HTM, and the remaining 845 stay .html.
                const int roll = rng.Range(0, 999);
                std::string ext = ".html";
                if (roll < 15) {
                    ext = ".asp";
                    page.Kind = PageKind::Asp;
                } else if (roll < 30) {
                    ext = ".wml";
                    page.Kind = PageKind::Wml;
                } else if (roll < 130) {
                    ext = ".htm";
                } else if (roll < 150) {
                    ext = ".shtml";
                } else if (roll < 155) {
                    ext = ".HTM";
                }
                // A blank in a file name: links spell it "%20", the file on disk has the blank.
                const std::string stem = rng.Chance(10) ? "annual%20report" : rng.Pick(kPageStems);
                // k keeps names unique within a folder even when stems repeat, e.g. "story-4.htm"
                // and "story-9.html".
                page.Name = stem + "-" + std::to_string(k) + ext;
                // About 1.5% of non-index pages become drafts and stay out of LinkablePages, and
                // so out of every link.
                page.Draft = rng.Chance(15);
            }
            // The draw is made only for non-WML pages, so a WML page uses one draw fewer.
            page.Anchors = page.Kind == PageKind::Wml ? 0 : rng.Range(2, 8);
            folder.Pages.push_back(int(plan.Pages.size()));
            if (!page.Draft) folder.LinkablePages.push_back(int(plan.Pages.size()));
            plan.Pages.push_back(page);
        }
    }

    // At least 40 shared images, and one per hundred pages once that is more: 10000 pages give
    // 100.
    const int image_count = std::max(40, page_count / 100);
    for (int i = 0; i < image_count; ++i) {
        std::string name;
        // The first test wins: 7, 57 and 107 get the scan name even where a later test would
        // match, and 15 is a banner although divisible by 3.
        if (i % 50 == 7) name = "scan%20" + std::to_string(i) + ".jpg";
        else if (i % 5 == 0) name = "banner-" + std::to_string(i) + ".png";
        else if (i % 3 == 0) name = "icon-" + std::to_string(i) + ".gif";
        else name = "photo-" + std::to_string(i) + ".jpg";
        plan.Images.push_back({{"img"}, name});
    }
    // The last twentieth, rounded down, is never referenced: 40 images keep 38, 1000 keep 950.
    plan.ReferencedImages = image_count - image_count / 20;

    plan.FolderImages.resize(plan.Folders.size());
    for (size_t f = 0; f < plan.Folders.size(); ++f) {
        if (plan.Folders[f].Depth != 1) continue;
        std::vector<std::string> segments = plan.Folders[f].Segments;
        segments.push_back("images");
        // Ten pictures per top section, in its own images folder, e.g. "news-1/images/pic-3.jpg".
        for (int i = 1; i <= 10; ++i) plan.FolderImages[f].push_back({segments, "pic-" + std::to_string(i) + ".jpg"});
    }

    for (const char* name : {"site.css", "print.css", "news.css", "forms.css"}) plan.StyleSheets.push_back({{"css"}, name});
    for (const char* name : {"menu.js", "lib.min.js", "gallery.js", "counter.js", "search.js", "forms.js"})
        plan.Scripts.push_back({{"js"}, name});
    // Backgrounds sit two levels deep, in img/bg, so their relative paths descend two segments.
    for (const char* name : {"paper.gif", "lines.gif", "dots.gif", "sky.jpg"}) plan.Backgrounds.push_back({{"img", "bg"}, name});
    return plan;
}

// ---- references ----------------------------------------------------------

std::string Join(const std::vector<std::string>& segments) {
    // Every segment is followed by a slash, giving "" for the root and "a/b/" otherwise, ready for
    // a file name to be appended.
    std::string path;
    for (const std::string& s : segments) path += s + "/";
    return path;
}

// The path from one folder to a file, with "../" for every level to climb.
std::string RelativePath(const std::vector<std::string>& from, const std::vector<std::string>& to, const std::string& name) {
    // Skips the shared leading segments, climbs once per remaining source segment and descends the
    // remaining target ones: from news-1/docs-5 to img gives "../../img/x.gif"; from a folder to
    // itself gives just the name.
    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    std::string path;
    for (size_t i = common; i < from.size(); ++i) path += "../";
    for (size_t i = common; i < to.size(); ++i) path += to[i] + "/";
    return path + name;
}

// A leading slash plus the joined target: {"css"} with "site.css" gives "/css/site.css".
std::string RootPath(const std::vector<std::string>& to, const std::string& name) { return "/" + Join(to) + name; }

// Root-relative for about a third of the references, relative otherwise.
std::string RefTo(SplitMix64& rng, const std::vector<std::string>& from, const std::vector<std::string>& to, const std::string& name) {
    // About a third of references are root-relative; of the rest, only those within the same
    // folder can get "./", one in twenty of them.
    if (rng.Chance(330)) return RootPath(to, name);
    if (from == to && rng.Chance(50)) return "./" + name;
    return RelativePath(from, to, name);
}

// Inserts "-old" before the last dot: "story-4.htm" becomes "story-4-old.htm", a file that is
// never written. A name without a dot gets the suffix at its end.
std::string BrokenName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + "-old" : name.substr(0, dot) + "-old" + name.substr(dot);
}

// Builds one page's text from the plan; it holds references into the plan, which must outlive it,
// and a stream of its own, so pages come out the same whatever order they are written in.
class PageWriter {
public:
    // Members initialize in declaration order, m_page before m_folder, and m_folder's initializer
    // reads m_page.
    PageWriter(const SitePlan& plan, int page_index)
        : m_plan(plan), m_index(page_index), m_page(plan.Pages[size_t(page_index)]),
          m_folder(plan.Folders[size_t(m_page.FolderIndex)]), m_rng(StreamFor(2, std::uint64_t(page_index))) {}

    std::string Write();

private:
    std::string PageLink();
    std::string ImageRef();
    std::string ExternalLink();
    // Draws its words itself, after the caller has drawn the link: two draws among one
    // call's arguments would come in an order each compiler picks for itself.
    std::string Anchor(const std::string& href) { return "<a href=\"" + href + "\">" + Words(m_rng, m_rng.Range(1, 3)) + "</a>"; }
    // Takes its lists by value because it shuffles the references.
    std::string Paragraphs(std::vector<std::string> inline_refs, std::vector<std::string> blocks, int target_bytes);

    const SitePlan& m_plan;
    int m_index;
    const Page& m_page;
    const Folder& m_folder;
    SplitMix64 m_rng;
};

// Picks a target folder, then a linkable page in it, may break the link or add a declared anchor
// and a query, and finally spells the path from this page's folder.
std::string PageWriter::PageLink() {
    // Half of the links stay in the folder, a fifth go one level up or down, the rest anywhere.
    const int roll = m_rng.Range(0, 99);
    int folder_index = m_page.FolderIndex;
    if (roll >= 50 && roll < 70) {
        std::vector<int> near = m_folder.Children;
        if (m_folder.Parent >= 0) near.push_back(m_folder.Parent);
        // near is empty only for a root without children, a single-folder site; the link then
        // stays in the folder.
        if (!near.empty()) folder_index = m_rng.Pick(near);
    } else if (roll >= 70) {
        folder_index = m_rng.Range(0, int(m_plan.Folders.size()) - 1);
    }
    const Folder& folder = m_plan.Folders[size_t(folder_index)];
    const int target_index = m_rng.Pick(folder.LinkablePages);
    const Page& target = m_plan.Pages[size_t(target_index)];

    std::string name = target.Name;
    std::string anchor;
    // 3% of page links become broken ones.
    if (m_rng.Chance(30)) {
        // Broken ones, about 2% of all references with the missing pictures: half
        // lead to no file, half to an anchor the target does not declare.
        if (m_rng.Chance(500)) name = BrokenName(name);
        else anchor = "#s" + std::to_string(target.Anchors + m_rng.Range(1, 3));
    } else if (target.Anchors > 0 && m_rng.Chance(250)) {
        // A quarter of the remaining links to a page with anchors name one that it declares.
        anchor = "#s" + std::to_string(m_rng.Range(1, target.Anchors));
    }
    std::string query;
    if (m_rng.Chance(30)) query = "?id=" + std::to_string(m_rng.Range(1, 999));
    // The query goes before the fragment; the path's draws come last in this method.
    return RefTo(m_rng, m_folder.Segments, folder.Segments, name) + query + anchor;
}

std::string PageWriter::ImageRef() {
    // 2% of pictures point into img at a "missing-N.jpg" that is never written.
    if (m_rng.Chance(20)) return RelativePath(m_folder.Segments, {"img"}, "missing-" + std::to_string(m_rng.Range(1, 999)) + ".jpg");
    // Root pages have no top folder, so they always use the shared images.
    if (m_folder.TopFolder >= 0 && m_rng.Chance(300)) {
        const SharedFile& image = m_rng.Pick(m_plan.FolderImages[size_t(m_folder.TopFolder)]);
        return RefTo(m_rng, m_folder.Segments, image.Segments, image.Name);
    }
    // Only indexes below ReferencedImages are drawn, which keeps the tail of plan.Images
    // unreferenced.
    const SharedFile& image = m_plan.Images[size_t(m_rng.Range(0, m_plan.ReferencedImages - 1))];
    return RefTo(m_rng, m_folder.Segments, image.Segments, image.Name);
}

std::string PageWriter::ExternalLink() {
    // Mixes schemes and letter case; the last entry ends in a query, so the appended path lands in
    // its query string.
    static const std::vector<std::string> kHosts = {
        "http://www.example.com/", "https://example.org/", "http://gazeta.example/", "https://catalog.example/",
        "HTTP://OLD.EXAMPLE.NET/", "ftp://ftp.example.net/pub/", "https://maps.example/?q="};
    const std::string& host = m_rng.Pick(kHosts);
    const std::string& stem = m_rng.Pick(kPageStems);
    // Host, stem and number are drawn in separate statements, which keeps their order fixed.
    return host + stem + "/" + std::to_string(m_rng.Range(1, 9999));
}

std::string PageWriter::Paragraphs(std::vector<std::string> inline_refs, std::vector<std::string> blocks, int target_bytes) {
    // Shuffle the inline references so that kinds mix within paragraphs.
    for (size_t i = inline_refs.size(); i > 1; --i) std::swap(inline_refs[i - 1], inline_refs[size_t(m_rng.Next() % i)]);

    int ref_bytes = 0;
    for (const std::string& r : inline_refs) ref_bytes += int(r.size());
    for (const std::string& b : blocks) ref_bytes += int(b.size());
    // Average word with its blank is about 13 bytes of UTF-8.
    const int gaps = int(inline_refs.size()) + 1;
    // Text space is split over the gaps around the references: target 5000, references 2400 bytes,
    // 30 inline ones give (5000-2400)/31/13 = 6 words, never fewer than 2 even when references
    // alone exceed the target.
    const int words_per_gap = std::max(2, (target_bytes - ref_bytes) / gaps / 13);

    std::string body;
    size_t line_start = 0;
    // A piece longer than 100 bytes on an empty line still goes in whole, so lines may exceed 100
    // bytes but no tag is cut.
    auto put = [&](const std::string& piece) {
        // Text wraps near 100 bytes; a tag is never split, since the checks read a line at a time.
        if (body.size() - line_start + piece.size() > 100 && body.size() > line_start) {
            body += '\n';
            line_start = body.size();
        } else if (body.size() > line_start) {
            body += ' ';
        }
        body += piece;
    };
    auto end_line = [&] {
        body += '\n';
        line_start = body.size();
    };

    size_t next_ref = 0;
    size_t next_block = 0;
    // Every reference and block is placed before any filler; a block is taken at one chance in
    // four while references remain, and always once they are used up.
    while (next_ref < inline_refs.size() || next_block < blocks.size()) {
        if (next_block < blocks.size() && (next_ref == inline_refs.size() || m_rng.Chance(250))) {
            // Blocks take lines of their own and may hold newlines themselves, as the index list
            // and the form do.
            body += blocks[next_block++];
            end_line();
            continue;
        }
        const int refs_here = m_rng.Range(1, 3);
        for (int r = 0; r < refs_here && next_ref < inline_refs.size(); ++r) {
            // Words before each reference range from half to one and a half times words_per_gap: 6
            // gives 3..9.
            const int words = m_rng.Range(words_per_gap / 2, words_per_gap + words_per_gap / 2);
            // Only the paragraph's first word gets the opening <p> and a capital.
            for (int w = 0; w < words; ++w) put(r == 0 && w == 0 ? "<p>" + Capitalized(Word(m_rng)) : Word(m_rng));
            put(inline_refs[next_ref++]);
        }
        put(Word(m_rng) + ".</p>");
        end_line();
    }
    // Filler paragraphs of 15..40 words until the body is within 400 bytes of the target; a body
    // that is already that long gets none.
    while (int(body.size()) < target_bytes - 400) {
        put("<p>" + Words(m_rng, m_rng.Range(15, 40)) + ".</p>");
        end_line();
    }
    return body;
}

// Draws run in a fixed order for every page: size, reference count, title, head, navigation,
// blocks and references, paragraphs, footer; moving any draw changes every later choice of the
// page.
std::string PageWriter::Write() {
    const int target_bytes = m_rng.Range(3000, 8000);
    // Counts every href and src of the page; used tracks those already planned, and PageLinks fill
    // the rest.
    const int reference_count = m_rng.Range(20, 60);
    const std::string title = Words(m_rng, m_rng.Range(2, 5));
    const bool wml = m_page.Kind == PageKind::Wml;
    const bool is_index = m_page.Name == "index.html";

    std::vector<std::string> head;
    std::vector<std::string> inline_refs;
    std::vector<std::string> blocks;
    int used = 0;

    std::string body_tag = "<body>";
    if (!wml) {
        const int sheets = m_rng.Range(1, 2);
        for (int i = 0; i < sheets; ++i) {
            // The first sheet is always site.css and a second is one of the other three, so no
            // sheet is listed twice; scripts may repeat.
            const SharedFile& css = m_plan.StyleSheets[size_t(i == 0 ? 0 : m_rng.Range(1, 3))];
            head.push_back("<link rel=\"stylesheet\" type=\"text/css\" href=\"" + RefTo(m_rng, m_folder.Segments, css.Segments, css.Name) + "\">");
        }
        const int scripts = m_rng.Range(1, 3);
        for (int i = 0; i < scripts; ++i) {
            const SharedFile& js = m_plan.Scripts[size_t(m_rng.Range(0, int(m_plan.Scripts.size()) - 1))];
            std::string src = RefTo(m_rng, m_folder.Segments, js.Segments, js.Name);
            // Cache-busting queries, as old sites put on their scripts.
            if (m_rng.Chance(10)) src += "?v=2";
            head.push_back("<script type=\"text/javascript\" src=\"" + src + "\"></script>");
        }
        used += sheets + scripts;
        // A fifth of the HTML pages get a body background, one more reference.
        if (m_rng.Chance(200)) {
            const SharedFile& bg = m_rng.Pick(m_plan.Backgrounds);
            body_tag = "<body background=\"" + RefTo(m_rng, m_folder.Segments, bg.Segments, bg.Name) + "\">";
            ++used;
        }
    }

    // Navigation: the site's start page, the folder's index, the parent's index.
    std::string nav = "<div class=\"nav\"><a href=\"/index.html\">Главная</a>";
    // An index page leaves out the link to itself; the root has no parent link.
    if (!is_index) nav += " | <a href=\"index.html\">" + Words(m_rng, 1) + "</a>";
    if (m_folder.Parent >= 0) nav += " | <a href=\"../index.html\">" + Words(m_rng, 1) + "</a>";
    nav += "</div>";
    used += 3;

    // An index page lists every linkable page of its folder by bare name and each child folder's
    // index, so every non-draft page is reachable from its folder's index.
    if (is_index) {
        std::string list = "<ul class=\"pages\">";
        for (int p : m_folder.LinkablePages) {
            if (p == m_index) continue;
            // With a large folder, used can pass reference_count here, and then the page gets no
            // PageLinks at all.
            list += "\n<li><a href=\"" + m_plan.Pages[size_t(p)].Name + "\">" + Words(m_rng, m_rng.Range(2, 4)) + "</a></li>";
            ++used;
        }
        for (int c : m_folder.Children) {
            list += "\n<li><a href=\"" + m_plan.Folders[size_t(c)].Segments.back() + "/index.html\">" + Words(m_rng, 2) + "</a></li>";
            ++used;
        }
        list += "\n</ul>";
        blocks.push_back(list);
    }

    // Declared anchors: <a name> inside headings that also carry an id, and a table of contents for some of them.
    for (int a = 1; a <= m_page.Anchors; ++a) {
        // Each heading carries id p<a> and a named anchor s<a>; the links on all pages use the s
        // names.
        blocks.push_back("<h2 id=\"p" + std::to_string(a) + "\"><a name=\"s" + std::to_string(a) + "\"></a>" + Words(m_rng, m_rng.Range(2, 4)) + "</h2>");
        // Half of the anchors also get a link from the page itself.
        if (m_rng.Chance(500)) {
            inline_refs.push_back(Anchor("#s" + std::to_string(a)));
            ++used;
        }
    }

    if (m_page.Kind == PageKind::Asp) {
        const std::string label = Words(m_rng, 2);
        const std::string button = Words(m_rng, 1);
        // The form posts to the page's own file name.
        blocks.push_back("<form name=\"f" + std::to_string(m_index) + "\" action=\"" + m_page.Name + "\" method=\"post\">\n<p>" + label +
                         ": <input type=\"text\" name=\"q\" size=\"30\"> <input type=\"submit\" value=\"" + button + "\"></p>\n</form>");
        ++used;
    }
    // One in twenty HTML pages get a table cell with a background attribute.
    if (!wml && m_rng.Chance(50)) {
        const SharedFile& bg = m_rng.Pick(m_plan.Backgrounds);
        const std::string background = RefTo(m_rng, m_folder.Segments, bg.Segments, bg.Name);
        blocks.push_back("<table class=\"box\"><tr><td background=\"" + background + "\">" + Words(m_rng, m_rng.Range(5, 12)) +
                         "</td></tr></table>");
        ++used;
    }

    const int externals = m_rng.Range(1, 4);
    for (int i = 0; i < externals; ++i) inline_refs.push_back(Anchor(ExternalLink()));
    used += externals;

    const int images = m_rng.Range(2, 8);
    for (int i = 0; i < images; ++i) {
        const std::string alt = Words(m_rng, m_rng.Range(1, 3));
        inline_refs.push_back(wml ? "<img src=\"" + ImageRef() + "\" alt=\"" + alt + "\"/>"
                                  : "<img src=\"" + ImageRef() + "\" alt=\"" + alt + "\" border=\"0\">");
    }
    used += images;

    // The footer's two links are counted here although they never enter inline_refs.
    used += 2;   // the footer's #top and mailto
    // Fills with PageLinks up to reference_count: with 40 planned and 18 used, 22 links are added.
    while (used < reference_count) {
        inline_refs.push_back(Anchor(PageLink()));
        ++used;
    }

    const std::string content = Paragraphs(inline_refs, blocks, target_bytes);
    const std::string mail = "mailto:" + m_rng.Pick(kPageStems) + "@example.org";

    std::string out;
    // The card wraps the navigation and content; its accept action goes to the parent's index, or
    // to the root's own index for root pages.
    if (wml) {
        out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        out += "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"http://www.wapforum.org/DTD/wml_1.1.xml\">\n";
        out += "<wml>\n<card id=\"main\" title=\"" + title + "\">\n";
        out += "<p>" + nav + "</p>\n" + content;
        out += "<p><a href=\"" + mail + "\">" + Words(m_rng, 1) + "</a></p>\n";
        out += "<do type=\"accept\" label=\"" + Words(m_rng, 1) + "\"><go href=\"" + (m_folder.Parent >= 0 ? "../index.html" : "index.html") + "\"/></do>\n";
        out += "</card>\n</wml>\n";
        return out;
    }
    if (m_page.Kind == PageKind::Asp) {
        // Server-side code comes before the DOCTYPE; its MapPath names /db/data.mdb, which main
        // writes.
        out += "<%@ Language=\"VBScript\" CodePage=\"65001\" %>\n<%\nDim conn\n";
        out += "Set conn = Server.CreateObject(\"ADODB.Connection\")\n";
        out += "conn.Open \"DBQ=\" & Server.MapPath(\"/db/data.mdb\")\n%>\n";
    }
    out += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title + "</title>\n";
    for (const std::string& h : head) out += h + "\n";
    // The named anchor "top" is what the footer's #top link points at.
    out += "</head>\n" + body_tag + "\n<a name=\"top\"></a>\n" + nav + "\n<h1>" + title + "</h1>\n";
    out += "<!-- content -->\n";
    out += content;
    const std::string up = Words(m_rng, 1);
    out += "<p class=\"footer\"><a href=\"#top\">" + up + "</a> · <a href=\"" + mail + "\">" + Words(m_rng, 1) + "</a></p>\n";
    // Three in ten HTML pages end with an inline script that has no src.
    if (m_rng.Chance(300)) out += "<script type=\"text/javascript\">\nvar hits = 0;\nfunction count() { hits += 1; }\n</script>\n";
    out += "</body>\n</html>\n";
    return out;
}

// ---- files ---------------------------------------------------------------

bool WriteFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps the bytes as given; fails on an open error, a short write or a failed
    // close, and an opened file is closed in every case.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Picture-like bytes: a GIF, PNG or JPEG signature and filler of the given size.
std::string BinaryFile(SplitMix64& rng, const std::string& name, int size) {
    // The signature follows the extension; other names such as .mdb and .zip get filler only.
    // Bytes are appended until size is reached, so the file is exactly size bytes when size is at
    // least the signature length.
    std::string bytes;
    if (name.ends_with(".gif")) bytes = "GIF89a";
    else if (name.ends_with(".png")) bytes = "\x89PNG\r\n\x1a\n";
    else if (name.ends_with(".jpg")) bytes = "\xFF\xD8\xFF\xE0";
    while (int(bytes.size()) < size) bytes += char(rng.Next() & 0xFF);
    return bytes;
}

// Names not ending in .css get script lines; a .css line uses two draws, a script line one.
std::string TextFile(SplitMix64& rng, const std::string& name, int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (name.ends_with(".css")) {
            const int margin = rng.Range(0, 16);
            text += ".c" + std::to_string(i) + " { margin: " + std::to_string(margin) + "px; color: #" +
                    std::to_string(rng.Range(100, 999)) + "; }\n";
        } else {
            text += "function f" + std::to_string(i) + "(x) { return x * " + std::to_string(rng.Range(2, 99)) + "; }\n";
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_site OUTDIR PAGES\n");
        return 2;
    }
    const fs::path out_dir = argv[1];
    char* end = nullptr;
    const long pages = std::strtol(argv[2], &end, 10);
    // strtol must consume the whole argument: "12x" and an empty argument are refused, as are 0
    // and anything above ten million.
    if (!end || *end != '\0' || pages < 1 || pages > 10'000'000) {
        std::fprintf(stderr, "gen_site: PAGES must be a whole number from 1 to 10000000\n");
        return 2;
    }
    std::error_code ec;
    // Writing into a folder that holds something else would mix two sites.
    if (fs::exists(out_dir, ec) && !fs::is_empty(out_dir, ec)) {
        std::fprintf(stderr, "gen_site: %s exists and is not empty\n", out_dir.c_str());
        return 1;
    }

    const SitePlan plan = MakePlan(int(pages));
    std::uint64_t total_bytes = 0;
    std::uint64_t file_count = 0;
    bool failed = false;
    // Creates the folder chain, turns each "%20" of the link name into a blank for the disk name,
    // writes and counts; the bytes are counted even when the write fails.
    auto emit = [&](const std::vector<std::string>& segments, const std::string& link_name, const std::string& bytes) {
        fs::path dir = out_dir;
        for (const std::string& s : segments) dir /= s;
        fs::create_directories(dir, ec);
        std::string name = link_name;
        // "annual%20report-3.htm" becomes "annual report-3.htm" on disk, while the pages keep %20
        // in their links.
        for (size_t p; (p = name.find("%20")) != std::string::npos;) name.replace(p, 3, " ");
        if (!WriteFile(dir / name, bytes)) {
            std::fprintf(stderr, "gen_site: cannot write %s\n", (dir / name).c_str());
            failed = true;
        }
        total_bytes += bytes.size();
        ++file_count;
    };

    // Pages go out in plan order and stop at the first failed write; the shared files below are
    // written regardless.
    for (size_t i = 0; i < plan.Pages.size() && !failed; ++i) {
        const Page& page = plan.Pages[i];
        emit(plan.Folders[size_t(page.FolderIndex)].Segments, page.Name, PageWriter(plan, int(i)).Write());
    }

    // All shared files draw from this one stream in the order of the loops below; adding or
    // reordering a loop changes the bytes of every later file.
    SplitMix64 rng = StreamFor(3, std::uint64_t(pages));
    for (const SharedFile& image : plan.Images) {
        // Sizes follow the name prefix: icons 100..600 bytes, banners 1000..5000, photos and scans
        // 2000..12000.
        const int size = image.Name.starts_with("icon") ? rng.Range(100, 600)
                         : image.Name.starts_with("banner") ? rng.Range(1000, 5000)
                                                            : rng.Range(2000, 12000);
        emit(image.Segments, image.Name, BinaryFile(rng, image.Name, size));
    }
    for (const auto& images : plan.FolderImages)
        for (const SharedFile& image : images) emit(image.Segments, image.Name, BinaryFile(rng, image.Name, rng.Range(2000, 12000)));
    for (const SharedFile& bg : plan.Backgrounds) emit(bg.Segments, bg.Name, BinaryFile(rng, bg.Name, rng.Range(200, 3000)));
    for (const SharedFile& css : plan.StyleSheets) emit(css.Segments, css.Name, TextFile(rng, css.Name, rng.Range(20, 120)));
    for (const SharedFile& js : plan.Scripts) emit(js.Segments, js.Name, TextFile(rng, js.Name, rng.Range(20, 300)));
    // Written at the path that the ASP pages name; it gets filler without a signature.
    emit({"db"}, "data.mdb", BinaryFile(rng, "data.mdb", 4096));
    // Files a site keeps for download by address only: nothing links to them.
    for (int i = 1; i <= 10; ++i) emit({"downloads"}, "price-" + std::to_string(i) + ".zip", BinaryFile(rng, "x.zip", rng.Range(1000, 9000)));

    // Any failed write gives exit status 1 and skips the summary line.
    if (failed) return 1;
    std::printf("%zu pages, %zu folders, %llu files, %llu bytes\n", plan.Pages.size(), plan.Folders.size(),
                static_cast<unsigned long long>(file_count), static_cast<unsigned long long>(total_bytes));
    return 0;
}
