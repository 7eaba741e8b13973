#pragma once
// The ё check: the Russian words of each page that the dictionary says must be
// written with "ё", and optionally the page's doubtful words.

#include "analysis/scanned_site.h"
#include "checks/check_options.h"
#include "checks/read_failures.h"
#include "checks/report.h"
#include "checks/yo_dictionary.h"
#include "platform/files.h"
#include "platform/progress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

// Collects the distinct words of page files. A word is a maximal run of the 66
// letters of the Russian alphabet (upper and lower case, Ё included) within one
// line. Holds the collator and the working buffers, so a run over many pages
// reuses them; one object serves one thread.
class YoPageWords {
public:
    YoPageWords();
    ~YoPageWords();
    YoPageWords(const YoPageWords&) = delete;
    YoPageWords& operator=(const YoPageWords&) = delete;

    // Reads the page and returns its distinct words, letter case ignored, the
    // first spelling met kept, in alphabetical order ignoring case ("е" before
    // "ё"). A word ending at a "." that is followed by "," is left out (the д of
    // т.д.). A missing page, or one whose reading fails part way, gives no
    // words. With `windows1251` each line is taken as Windows-1251, otherwise as
    // UTF-8. The result lives until the next call.
    const std::vector<std::string>& Collect(const std::string& path, bool windows1251);
    // The FoldYoCase forms of the words of the last Collect, in the same order.
    const std::vector<std::string>& FoldedWords() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The words of one page as YoPageWords::Collect gives them.
std::vector<std::string> CollectYoWords(const std::string& path, bool windows1251);

// The same words joined by ","; empty when the page has none or cannot be read.
std::string CheckYoFile(const std::string& path, bool windows1251);

// The report of the ё check over the site's pages, in list order: per page a
// section of the words found in dict.YoWords, then, when the options ask for
// Doubtful words, a section of those found in dict.DoubtfulWords; a blank line
// between sections. Pages are read in the options' Encoding. Words appear as
// the page writes them, each finding with the page line where it first
// occurs. A site with nothing to report gives no lines. `step` is called once
// after each page; when it asks for a stop, the check ends there with the
// report so far. The report starts with the folders the scan could not read
// (the site's Unreadable) and the pages the check could not read, or did not
// read because they are larger than the options' PageSizeLimit. Its caption is
// "Проверка слов с буквой «ё» в " and the folder text; the name proposed for
// saving it, the site folder's own name + "-yo.txt".
Report YoCheck(const ScannedSite& site, const CheckOptions& options, const YoDictionary& dict,
               const ProgressStep& step = {});

}  // namespace lm
