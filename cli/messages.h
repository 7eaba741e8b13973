#pragma once
// The words of linkmeter-cli itself (usage errors, help, progress, the
// core's errors) in the user's language: English as written here, or a
// translation that gettext chooses by LANGUAGE, LC_ALL, LC_MESSAGES or LANG.
// The reports keep their own texts whatever the language.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/replace_file.h"
#include "platform/site_url.h"

namespace lm::cli {

// Finds the translations: beside the executable (a build tree), in the
// share/locale folder of its prefix, or in the system's locale folder.
// Call once, after setlocale.
void InitMessages();

// The message in the user's language.
const char* Tr(const char* message);

// The message in the user's language with "{1}", "{2}", ... replaced by the
// arguments, in the order the translation puts them.
std::string Tr(const char* message, std::initializer_list<std::string_view> args);

// What is wrong with a site address, in the user's language.
std::string SiteUrlProblemWords(SiteUrlProblem problem);

// Why a name is no hosting profile, in the user's language.
std::string UnknownHostingWords(std::string_view name);

// The CLI's words for a file operation that failed.
std::string FileErrorText(const FileError& error);

}  // namespace lm::cli
