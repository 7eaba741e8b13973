/*
 * Picks where HTTPS certificates are looked up. A non-empty SSL_CERT_FILE or SSL_CERT_DIR wins.
 * Otherwise the first existing path from a fixed list is used, and otherwise both fields stay
 * empty. SystemCaCertificates runs this search once, with the real getenv and FileExists.
 */
#include "platform/ca_certificates.h"

#include <cstdlib>

#include "platform/files.h"

namespace lm {

CaCertificates FindCaCertificates(const std::function<const char*(const char*)>& getenv,
                                  const std::function<bool(const std::string&)>& exists) {
    CaCertificates found;
    // An unset variable becomes an empty string, so unset and set-but-empty are treated alike.
    const auto value = [&](const char* name) {
        const char* text = getenv(name);
        return std::string(text ? text : "");
    };
    found.File = value("SSL_CERT_FILE");
    found.Folder = value("SSL_CERT_DIR");
    // Either variable alone stops the search, so setting only SSL_CERT_DIR leaves File empty.
    if (!found.File.empty() || !found.Folder.empty()) return found;
    static const char* const kBundles[] = {
        "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Arch, Gentoo
        "/etc/pki/tls/certs/ca-bundle.crt",                   // Fedora, RHEL, CentOS
        "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // newer Fedora and RHEL
        "/etc/ssl/ca-bundle.pem",                             // openSUSE
        "/etc/ssl/cert.pem",                                  // Alpine, the BSDs
    };
    // List order is priority: when two listed bundles both exist, the earlier one is taken.
    for (const char* bundle : kBundles) {
        if (exists(bundle)) {
            found.File = bundle;
            break;
        }
    }
    return found;
}

const CaCertificates& SystemCaCertificates() {
    // The function-local static is filled on the first call only, so later changes to the
    // environment or the files are not seen.
    static const CaCertificates found = FindCaCertificates([](const char* name) { return std::getenv(name); },
                                                           [](const std::string& path) { return FileExists(path); });
    return found;
}

}  // namespace lm
