/*
 * Builds one HTML page from a run. WriteHtml gathers the kind counts, finding rows, most-linked
 * broken targets and, for sizes, page weights into one JSON object and embeds it in a data script
 * element. An inline script renders cards, bar charts and a sortable, filterable table from that
 * object on load. The C++ side only lays out empty containers with fixed ids that the script looks
 * up, so the ids in both must change together. ScriptJson keeps the embedded JSON from closing its
 * element early.
 */
#include "cli/format_html.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "checks/finding_kinds.h"
#include "cli/format_common.h"
#include "cli/output.h"
#include "platform/text.h"

namespace lm::cli {

namespace {

using Json = nlohmann::ordered_json;

// JSON inside a <script> element: "</" would end the element, so it is written "<\/".
std::string ScriptJson(const Json& data) {
    const std::string text = data.dump();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // JSON has "<" only inside strings, where "\/" is a valid escape for "/", so the result
        // parses to the same data: "a</b" becomes "a<\/b".
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') out += "<\\";
        else out += text[i];
    }
    return out;
}

// The kinds counted toward the broken-targets chart; moved and unchecked external links are left
// out.
bool IsBroken(FindingKind kind) {
    return kind == FindingKind::MissingResource || kind == FindingKind::BrokenLink ||
           kind == FindingKind::BrokenAnchor || kind == FindingKind::BrokenExternal ||
           kind == FindingKind::BrokenExternalAnchor;
}

// The card classes error, warning and note match the levels KindTextOf gives, each coloring its
// count; .hist recolors the bars of the size charts.
constexpr std::string_view kStyle = R"(
body{font:14px/1.4 "DejaVu Sans",sans-serif;margin:1.5em;color:#222;background:#fff}
h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}
.cards{display:flex;flex-wrap:wrap;gap:.6em}
.card{border:1px solid #ccc;border-radius:6px;padding:.5em .8em;min-width:9em}
.card b{display:block;font-size:1.5em}.error b{color:#b00020}.warning b{color:#a05a00}.note b{color:#205090}
.bars div.row{display:flex;align-items:center;gap:.5em;margin:2px 0}
.bars .label{width:28em;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.bars .bar{background:#d9534f;height:1em}.hist .bar{background:#4a7fc1}
table{border-collapse:collapse;margin-top:.5em;width:100%}
th,td{border:1px solid #ddd;padding:3px 6px;text-align:left;vertical-align:top}
th{background:#f3f3f3;cursor:pointer;user-select:none}
td.num{text-align:right}
.filters{display:flex;gap:.8em;flex-wrap:wrap}
)";

// Reads the data element, adds a card for each kind with a non-zero count, and fills the kind
// filter from the same kinds. Bars scale so the largest value is 20em wide. For sizes, the
// histogram step is a whole number of KB (at least one), about a tenth of the heaviest page: 25000
// bytes gives ceil(2.44) = 3, a 3072-byte step and bins 0 to 8. Sorting compares numbers
// numerically and other values with Russian collation, and a second click on the same header
// reverses it. A line of 0 shows as an empty cell.
constexpr std::string_view kScript = R"(
const data = JSON.parse(document.getElementById('data').textContent);
const byId = id => document.getElementById(id);
function el(tag, props, text) {
  const e = document.createElement(tag);
  Object.assign(e, props || {});
  if (text !== undefined) e.textContent = text;
  return e;
}
function bars(host, items, cls) {
  const max = Math.max(1, ...items.map(i => i[1]));
  for (const [label, n] of items) {
    const row = el('div', {className: 'row'});
    row.append(el('span', {className: 'label', title: label}, label));
    const bar = el('span', {className: 'bar'});
    bar.style.width = (20 * n / max) + 'em';
    row.append(bar, el('span', {}, String(n)));
    host.append(row);
  }
  if (cls) host.classList.add(cls);
}
for (const k of data.kinds) {
  if (!k.count) continue;
  const card = el('div', {className: 'card ' + k.level, title: k.english});
  card.append(el('b', {}, String(k.count)), el('span', {}, k.russian.split(':')[0]), el('br'),
              el('code', {}, k.id));
  byId('cards').append(card);
}
if (!data.findings.length) byId('cards').append(el('p', {}, 'Нарушений нет. No findings.'));
if (data.targets.length) bars(byId('targets'), data.targets);
else byId('targets-section').hidden = true;
if (data.command === 'sizes') {
  const weights = data.pages.map(p => p.bytes).filter(b => b >= 0);
  if (weights.length) {
    const top = Math.max(...weights), step = Math.max(1, Math.ceil(top / 10 / 1024)) * 1024;
    const bins = new Map();
    for (const w of weights) { const b = Math.floor(w / step); bins.set(b, (bins.get(b) || 0) + 1); }
    const items = [];
    for (let b = 0; b <= Math.floor(top / step); ++b)
      items.push([(b * step / 1024) + '–' + ((b + 1) * step / 1024) + ' KB', bins.get(b) || 0]);
    bars(byId('histogram'), items, 'hist');
    const heavy = [...data.pages].filter(p => p.bytes >= 0).sort((a, b) => b.bytes - a.bytes).slice(0, 10);
    bars(byId('heaviest'), heavy.map(p => [p.page, Math.round(p.bytes / 1024)]), 'hist');
  }
} else {
  byId('sizes-section').hidden = true;
}
const kindFilter = byId('kind'), pageFilter = byId('page');
for (const k of data.kinds) if (k.count) kindFilter.append(el('option', {value: k.id}, k.id));
let sortKey = null, sortUp = true;
function render() {
  const kind = kindFilter.value, page = pageFilter.value.toLowerCase();
  let rows = data.findings.filter(f => (!kind || f.kind === kind) && (!page || f.page.toLowerCase().includes(page)));
  if (sortKey) {
    rows = [...rows].sort((a, b) => {
      const x = a[sortKey], y = b[sortKey];
      const c = typeof x === 'number' && typeof y === 'number' ? x - y : String(x).localeCompare(String(y), 'ru');
      return sortUp ? c : -c;
    });
  }
  const body = byId('rows');
  body.replaceChildren();
  for (const f of rows) {
    const tr = el('tr');
    tr.append(el('td', {}, f.kind), el('td', {}, f.page), el('td', {className: 'num'}, f.line ? String(f.line) : ''),
              el('td', {}, f.message));
    body.append(tr);
  }
  byId('shown').textContent = rows.length + ' / ' + data.findings.length;
}
for (const th of document.querySelectorAll('th[data-key]')) {
  th.addEventListener('click', () => {
    sortUp = sortKey === th.dataset.key ? !sortUp : true;
    sortKey = th.dataset.key;
    render();
  });
}
kindFilter.addEventListener('change', render);
pageFilter.addEventListener('input', render);
render();
)";

}  // namespace

void WriteHtml(const FormatRun& run, std::ostream& out) {
    const std::vector<FindingKind>& kinds = ReportedKinds();
    const FindingList empty;
    // With no findings list, the run reads as an empty one, so every count below is zero.
    const FindingList& findings = run.Findings ? *run.Findings : empty;
    const std::vector<long long> counts = CountsByKind(findings);
    Json data = Json::object();
    data["command"] = run.Command;
    data["kinds"] = Json::array();
    for (size_t k = 0; k < kinds.size(); ++k) {
        // ShownInSummary decides from the kind and its count whether the kind is sent; the script
        // then also skips kinds whose count is zero.
        if (!ShownInSummary(kinds[k], counts[k])) continue;
        const KindText text = KindTextOf(kinds[k]);
        data["kinds"].push_back(Json{{"id", text.Id},
                                     {"level", text.Level},
                                     {"english", text.English},
                                     {"russian", text.Russian},
                                     {"count", counts[k]}});
    }
    Json rows = Json::array();
    std::map<std::string, long long> targets;
    for (size_t i = 0; i < findings.size(); ++i) {
        const Finding f = findings[i];
        // Only ReportedKinds make rows, the same kinds the counts cover.
        if (std::find(kinds.begin(), kinds.end(), f.Kind) == kinds.end()) continue;
        rows.push_back(Json{{"kind", FindingKindName(f.Kind)},
                            {"page", Utf8(PageOf(run, f))},
                            {"line", f.Line},
                            {"message", Utf8(FindingMessage(f))}});
        if (IsBroken(f.Kind)) {
            // External kinds and findings without a target are counted by their entry text. Local
            // targets are counted by path relative to the folder, so one target linked from many
            // pages adds up under one key.
            const std::string target = IsExternalKind(f.Kind) || f.Target.empty()
                                           ? std::string(f.Entry)
                                           : RelativeToFolder(run.Folder, f.Target);
            ++targets[Utf8(target)];
        }
    }
    std::vector<std::pair<std::string, long long>> top(targets.begin(), targets.end());
    // The map is in key order, and the stable sort by descending count keeps that order among
    // ties: counts a 3, b 5, c 3 give b, a, c. Only the first 15 are kept.
    std::stable_sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (top.size() > 15) top.resize(15);
    data["targets"] = Json::array();
    for (const auto& [target, count] : top) data["targets"].push_back(Json::array({target, count}));
    data["findings"] = std::move(rows);
    data["pages"] = Json::array();
    // Page weights are sent only for sizes; other commands get an empty array, which the script
    // then does not read.
    if (run.Command == "sizes")
        for (const FormatPage& page : run.Pages)
            data["pages"].push_back(Json{{"page", Utf8(page.Caption)}, {"bytes", page.Bytes}});

    // The site by its folder's name: a report is shared, the machine's paths need not be.
    std::string_view name = std::string_view(run.Folder).substr(0, run.Folder.empty() ? 0 : run.Folder.size() - 1);
    // rfind returns npos when there is no "/", and npos + 1 wraps to 0, keeping the whole text. A
    // folder "/srv/site/" gives "/srv/site" above and "site" here.
    name = name.substr(name.rfind('/') + 1);
    const std::string title = "linkmeter-cli " + run.Command + ": " + Utf8(name);
    // The Content-Security-Policy allows only the inline style and script, so the page fetches
    // nothing. The title, version and data pass through XmlEscape and ScriptJson, and the fixed
    // texts are written as they are.
    out << "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "script-src 'unsafe-inline'\">\n"
        << "<title>" << XmlEscape(title) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
        << "<h1>" << XmlEscape(title) << "</h1>\n<p>linkmeter-cli " << XmlEscape(run.Version) << "</p>\n"
        << "<div id=\"cards\" class=\"cards\"></div>\n"
        << "<section id=\"targets-section\"><h2>Чаще всего упоминаемые недействительные адреса · Most linked broken "
           "targets</h2><div id=\"targets\" class=\"bars\"></div></section>\n"
        << "<section id=\"sizes-section\"><h2>Вес страниц · Page weights</h2><div id=\"histogram\" "
           "class=\"bars\"></div>\n<h2>Самые тяжёлые страницы, КБ · Heaviest pages, KB</h2><div id=\"heaviest\" "
           "class=\"bars\"></div></section>\n"
        << "<h2>Нарушения · Findings (<span id=\"shown\"></span>)</h2>\n<div class=\"filters\">"
        << "<label>Вид · Kind <select id=\"kind\"><option value=\"\">все · all</option></select></label>"
        << "<label>Страница · Page <input id=\"page\" type=\"search\"></label></div>\n"
        << "<table><thead><tr><th data-key=\"kind\">Вид · Kind</th><th data-key=\"page\">Страница · Page</th>"
        << "<th data-key=\"line\">Строка · Line</th><th data-key=\"message\">Что · What</th></tr></thead>"
        << "<tbody id=\"rows\"></tbody></table>\n"
        << "<script id=\"data\" type=\"application/json\">" << ScriptJson(data) << "</script>\n"
        << "<script>" << kScript << "</script>\n</body>\n</html>\n";
}

}  // namespace lm::cli
