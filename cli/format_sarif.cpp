/*
 * Builds a SARIF 2.1.0 log from a FormatRun. It first picks the kinds a summary would show and
 * makes one rule for each, then one result for each finding of those kinds, pointing at its rule
 * by id and by index. Both are then wrapped in a single run and written as indented JSON. Rules
 * and results share the kinds vector, so a result's ruleIndex matches the rules array only while
 * rules are pushed in that vector's order.
 */
#include "cli/format_sarif.h"

#include <nlohmann/json.hpp>

#include "checks/finding_kinds.h"
#include "cli/format_common.h"
#include "platform/text.h"

namespace lm::cli {

namespace {

using Json = nlohmann::ordered_json;

// A SARIF message object, {"text": ...}, with the text passed through Utf8.
Json Message(std::string_view text) { return Json{{"text", Utf8(text)}}; }

}  // namespace

void WriteSarif(const FormatRun& run, std::ostream& out) {
    // The rules of the kinds a summary shows, so a run's rules read as before unless it found a new kind.
    std::vector<FindingKind> kinds;
    // A run without findings is counted as an empty list. CountsByKind must give one count per
    // entry of ReportedKinds, since the loop indexes both with the same k.
    const FindingList none;
    const std::vector<long long> counts = CountsByKind(run.Findings ? *run.Findings : none);
    for (size_t k = 0; k < ReportedKinds().size(); ++k)
        if (ShownInSummary(ReportedKinds()[k], counts[k])) kinds.push_back(ReportedKinds()[k]);
    Json rules = Json::array();
    for (const FindingKind kind : kinds) {
        const KindText text = KindTextOf(kind);
        Json rule = Json::object();
        rule["id"] = text.Id;
        rule["shortDescription"] = Message(text.English);
        rule["fullDescription"] = Message(text.Russian);
        rule["defaultConfiguration"] = Json{{"level", text.Level}};
        rules.push_back(std::move(rule));
    }
    Json driver = Json::object();
    driver["name"] = "linkmeter-cli";
    driver["version"] = run.Version;
    driver["rules"] = std::move(rules);

    Json results = Json::array();
    if (run.Findings) {
        for (size_t i = 0; i < run.Findings->size(); ++i) {
            const Finding f = (*run.Findings)[i];
            const auto place = std::find(kinds.begin(), kinds.end(), f.Kind);
            if (place == kinds.end()) continue;  // a link list's entries are no results
            const KindText text = KindTextOf(f.Kind);
            Json artifact = Json::object();
            artifact["uri"] = PathUri(run.CurrentFolder, f.Page);
            // A path that is not already a file: URI is left relative and resolved against
            // SRCROOT, which is defined below as the current folder.
            if (artifact["uri"].get_ref<const std::string&>().rfind("file:", 0) != 0) artifact["uriBaseId"] = "SRCROOT";
            Json physical = Json::object();
            physical["artifactLocation"] = std::move(artifact);
            // A line of 0 or less means no line is known, so the location names only the file.
            if (f.Line > 0) physical["region"] = Json{{"startLine", f.Line}};
            Json result = Json::object();
            result["ruleId"] = text.Id;
            // This is the finding's position in kinds, which is also its rule's position in the
            // rules array.
            result["ruleIndex"] = place - kinds.begin();
            result["level"] = text.Level;
            result["message"] = Message(FindingMessage(f));
            result["locations"] = Json::array({Json{{"physicalLocation", std::move(physical)}}});
            results.push_back(std::move(result));
        }
    }
    Json sarif_run = Json::object();
    sarif_run["tool"] = Json{{"driver", std::move(driver)}};
    sarif_run["originalUriBaseIds"] = Json{{"SRCROOT", Json{{"uri", "file://" + PathUri("", run.CurrentFolder)}}}};
    // The id is the command followed by "/", for example "check/".
    sarif_run["automationDetails"] = Json{{"id", run.Command + "/"}};
    sarif_run["results"] = std::move(results);

    Json log = Json::object();
    log["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
    log["version"] = "2.1.0";
    log["runs"] = Json::array({std::move(sarif_run)});
    // ordered_json keeps keys in the order they were set. The log is indented by two spaces and
    // ends with a newline.
    out << log.dump(2) << '\n';
}

}  // namespace lm::cli
