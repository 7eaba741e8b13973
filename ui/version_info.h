#pragma once
// The version information built into the program: ten named strings, as the
// About box shows them.

#include <span>
#include <string>
#include <string_view>

namespace lm::ui {

struct TVersionInfo {
    std::string CompanyName;
    std::string LegalTrademarks;
    std::string LegalCopyright;
    std::string ProductName;
    std::string ProductVersion = "1.0.0.0";
    std::string FileDescription;
    std::string FileVersion = "1.0.0.0";
    std::string InternalName;
    std::string OriginalFilename;
    std::string Comments;
};

struct VersionString {
    std::string_view Name;
    std::string_view Value;
};

// The strings the build put into the program (from the project's version and
// description).
std::span<const VersionString> EmbeddedVersionStrings();

// Sets every field to its default, then stores the value of each key the
// strings hold; names match ignoring the letter case of A to Z. Throws when
// there are no strings at all: the program carries no version information.
void ReadVersionInfo(TVersionInfo& info, std::span<const VersionString> strings);
void ReadVersionInfo(TVersionInfo& info);

}  // namespace lm::ui
