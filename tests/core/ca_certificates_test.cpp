#include "platform/ca_certificates.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lm {
namespace {

struct Case {
    std::map<std::string, std::string> Environment;
    std::set<std::string> Files;
    std::string File;
    std::string Folder;
};

TEST(CaCertificates, EnvironmentFirstThenTheUsualPlacesInOrder) {
    const Case cases[] = {
        // The variables win over any bundle; either alone is enough.
        {{{"SSL_CERT_FILE", "/my/ca.pem"}}, {"/etc/ssl/certs/ca-certificates.crt"}, "/my/ca.pem", ""},
        {{{"SSL_CERT_DIR", "/my/certs"}}, {"/etc/ssl/certs/ca-certificates.crt"}, "", "/my/certs"},
        // An empty variable counts as unset.
        {{{"SSL_CERT_FILE", ""}}, {"/etc/ssl/cert.pem"}, "/etc/ssl/cert.pem", ""},
        // Debian's bundle before Fedora's, Fedora's before Alpine's.
        {{}, {"/etc/ssl/cert.pem", "/etc/pki/tls/certs/ca-bundle.crt"}, "/etc/pki/tls/certs/ca-bundle.crt", ""},
        {{}, {"/etc/ssl/certs/ca-certificates.crt", "/etc/ssl/cert.pem"}, "/etc/ssl/certs/ca-certificates.crt", ""},
        // Nothing found: the library's default stays.
        {{}, {}, "", ""},
    };
    for (const Case& c : cases) {
        const CaCertificates found = FindCaCertificates(
            [&](const char* name) -> const char* {
                const auto it = c.Environment.find(name);
                return it == c.Environment.end() ? nullptr : it->second.c_str();
            },
            [&](const std::string& path) { return c.Files.count(path) > 0; });
        EXPECT_EQ(found.File, c.File);
        EXPECT_EQ(found.Folder, c.Folder);
    }
}

}  // namespace
}  // namespace lm
