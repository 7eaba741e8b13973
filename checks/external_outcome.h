#pragma once
// What the network phase found out about one external address. Shared by the
// checker, its cache and the report, so none of them needs another's header.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

enum class ExternalOutcome : std::uint8_t {
    Ok,             // a success status
    Moved,          // a success status reached through a permanent redirect (301, 308): a note
    Broken,         // a final status that is no success
    Timeout,        // no answer in time
    NoConnection,   // no answer at all; Error says why
    BadRedirect,    // a redirect to an address that is not http or https, not followed
    InnerRedirect,  // a redirect from a public address into a private network, not followed
    Unchecked,      // the deadline came, or the run was stopped, first
};

struct ExternalResult {
    ExternalOutcome Outcome = ExternalOutcome::Unchecked;
    int Status = 0;        // the final HTTP status; 0 when none came
    std::string Error;     // why no answer came (the transfer library's message); for Unchecked, why not asked
    std::string FinalUrl;  // where the redirects led, for Moved, BadRedirect and InnerRedirect
    // Requests sent for the address, by method; none when the cache answered.
    std::uint16_t Heads = 0;
    std::uint16_t Gets = 0;
    // Unchecked since no address could be reached at all: Error says why.
    bool NoNetwork = false;
    // Of the fragments looked up on the address's page, those it does not declare.
    std::vector<std::string> MissingFragments{};
};

}  // namespace lm
