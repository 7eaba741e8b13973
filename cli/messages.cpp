/*
 * Loads this program's gettext catalogue and gives out its messages in the user's language.
 * InitMessages binds the text domain to the first folder that holds a compiled catalogue: one
 * beside the executable, then one under its prefix's share/locale, else the built-in locale
 * folder. Every Tr call after it looks messages up in that domain. The placeholder form of Tr
 * fills "{1}" to "{9}" only after translation, so a translation may reorder them, and the word
 * helpers choose an English text for each enum value and translate it through Tr.
 */
#include "cli/messages.h"

#include <libintl.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace lm::cli {

namespace {

// Every bind and lookup uses this domain, and the catalogue file must carry its name with ".mo"
// added.
constexpr char kDomain[] = "linkmeter-cli";

// Marks a message translated later, where it is chosen.
constexpr const char* N_(const char* message) { return message; }

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder() {
    char path[PATH_MAX];
    // readlink ends the text with no NUL, so its returned length builds the string; a result that
    // fills the whole buffer may be cut short and counts as unknown.
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    if (size <= 0 || static_cast<size_t>(size) == sizeof path) return {};
    return std::filesystem::path(std::string(path, static_cast<size_t>(size))).parent_path();
}

// Whether `folder` holds a catalogue of ours, in any language.
bool HoldsCatalogue(const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overloads turn an absent or unreadable folder into false instead of an
    // exception.
    for (const auto& language : std::filesystem::directory_iterator(folder, ec))
        if (std::filesystem::exists(language.path() / "LC_MESSAGES" / (std::string(kDomain) + ".mo"), ec)) return true;
    return false;
}

}  // namespace

// Also asks gettext to hand translations back as UTF-8, whatever character set the locale uses.
void InitMessages() {
    // Kept when the executable's folder is unknown or neither candidate holds a catalogue.
    std::string folder = LINKMETER_LOCALEDIR;
    if (const std::filesystem::path exe = ExecutableFolder(); !exe.empty()) {
        // The build tree first, then the installed prefix: for an executable in <prefix>/bin the
        // second is <prefix>/share/locale.
        for (const std::filesystem::path& candidate : {exe / "locale", exe.parent_path() / "share" / "locale"}) {
            if (HoldsCatalogue(candidate)) {
                folder = candidate.native();
                break;
            }
        }
    }
    ::bindtextdomain(kDomain, folder.c_str());
    ::bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Tr(const char* message) { return ::dgettext(kDomain, message); }

std::string Tr(const char* message, std::initializer_list<std::string_view> args) {
    const std::string_view text = Tr(message);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only one digit counts, so "{10}" is copied as it stands; for example, "cannot read
        // \"{1}\": {2}" with {"a.txt", "denied"} gives cannot read "a.txt": denied.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
            const size_t n = size_t(text[i + 1] - '1');
            // A number beyond the arguments, such as "{3}" with two of them, stays in the text
            // literally.
            if (n < args.size()) {
                out += *(args.begin() + n);
                // Skips past the placeholder, so braces inside an inserted argument are never
                // scanned again.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string SiteUrlProblemWords(SiteUrlProblem problem) {
    const char* words = "";
    switch (problem) {
    // No problem gives an empty text with no lookup at all.
    case SiteUrlProblem::None: return {};
    case SiteUrlProblem::Scheme: words = N_("not an http:// or https:// address"); break;
    case SiteUrlProblem::UserInfo: words = N_("a site address has no user name or password before its host"); break;
    case SiteUrlProblem::NoHost: words = N_("no host after the scheme's //"); break;
    case SiteUrlProblem::BadHost: words = N_("the host is no valid domain name or IP address"); break;
    case SiteUrlProblem::ControlInHost: words = N_("the host's %-escapes stand for control characters"); break;
    case SiteUrlProblem::Port: words = N_("the port must be a number from 1 to 65535"); break;
    case SiteUrlProblem::QueryOrFragment: words = N_("a site address has no query or fragment"); break;
    case SiteUrlProblem::BadPath: words = N_("the path holds a blank or a backslash"); break;
    }
    return Tr(words);
}

std::string UnknownHostingWords(std::string_view name) {
    return Tr("unknown hosting \"{1}\"; use files, server, github-pages or netlify", {name});
}

std::string FileErrorText(const FileError& error) {
    const char* task = "";
    switch (error.Task) {
    case FileTask::OpenSettings: task = N_("cannot open the settings file \"{1}\": {2}"); break;
    case FileTask::ReadSettings: task = N_("cannot read the settings file \"{1}\": {2}"); break;
    case FileTask::SaveSettings: task = N_("cannot save the settings to \"{1}\": {2}"); break;
    case FileTask::RemoveSettings: task = N_("cannot delete the settings file \"{1}\": {2}"); break;
    case FileTask::SaveReport: task = N_("cannot save the report to \"{1}\": {2}"); break;
    case FileTask::SaveCache: task = N_("cannot save the cache of external links to \"{1}\": {2}"); break;
    case FileTask::SavePage: task = N_("cannot write the page \"{1}\": {2}"); break;
    }
    // error.Error is an errno value; its wording comes from the standard library, not from this
    // domain.
    std::string reason = std::generic_category().message(error.Error);
    switch (error.Refusal) {
    case FolderRefusal::None: break;
    case FolderRefusal::CreateTempFile:
        reason = Tr("the folder \"{1}\" does not allow creating a temporary file ({2})", {error.Folder, reason});
        break;
    case FolderRefusal::ReplaceFile:
        reason = Tr("the folder \"{1}\" does not allow replacing the file ({2})", {error.Folder, reason});
        break;
    case FolderRefusal::RemoveFile:
        reason = Tr("the folder \"{1}\" does not allow deleting the file ({2})", {error.Folder, reason});
        break;
    }
    // The refusal and the task are translated separately and nested, e.g. cannot save the settings
    // to "s.json": the folder "/x" does not allow replacing the file (Permission denied).
    return Tr(task, {error.Path, reason});
}

}  // namespace lm::cli
