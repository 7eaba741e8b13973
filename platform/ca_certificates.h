#pragma once
// Where the trusted certificates of HTTPS requests come from. A build of the
// TLS library knows one system's places only; the portable program runs on
// many, so it looks in the usual places of each.

#include <functional>
#include <string>

namespace lm {

struct CaCertificates {
    std::string File;    // a PEM bundle; empty for the library's own default
    std::string Folder;  // a hashed folder of certificates; empty for the default
};

// SSL_CERT_FILE and SSL_CERT_DIR when set and not empty; otherwise the first
// bundle of the usual places (Debian and Ubuntu, Fedora and RHEL, openSUSE,
// Alpine and the BSDs) that `exists`; otherwise nothing, and the library keeps
// its default.
CaCertificates FindCaCertificates(const std::function<const char*(const char*)>& getenv,
                                  const std::function<bool(const std::string&)>& exists);

// The same for this process: its environment and its file system, looked up once.
const CaCertificates& SystemCaCertificates();

}  // namespace lm
