/*
 * Fills TVersionInfo from name-value pairs, matched by key regardless of A–Z case. The
 * parameterless form reads the strings built into the program.
 */
#include "ui/version_info.h"

#include <stdexcept>

#include "platform/text.h"

namespace lm::ui {

void ReadVersionInfo(TVersionInfo& info, std::span<const VersionString> strings) {
    // The reset comes before the throw, so even on failure info holds only defaults.
    info = TVersionInfo{};
    if (strings.empty()) throw std::runtime_error("Программа не содержит сведений о своей версии");
    const std::pair<std::string_view, std::string*> keys[] = {
        {"companyname", &info.CompanyName},         {"legaltrademarks", &info.LegalTrademarks},
        {"legalcopyright", &info.LegalCopyright},   {"productname", &info.ProductName},
        {"productversion", &info.ProductVersion},   {"filedescription", &info.FileDescription},
        {"fileversion", &info.FileVersion},         {"internalname", &info.InternalName},
        {"originalfilename", &info.OriginalFilename}, {"comments", &info.Comments},
    };
    for (const auto& [key, field] : keys) {
        for (const VersionString& s : strings) {
            if (EqualsIgnoringAsciiCase(s.Name, key)) {
                *field = std::string(s.Value);
                break;
            }
        }
    }
}

void ReadVersionInfo(TVersionInfo& info) { ReadVersionInfo(info, EmbeddedVersionStrings()); }

}  // namespace lm::ui
