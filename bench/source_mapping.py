#!/usr/bin/env python3
"""Source mapping measured on sites generated from their sources.

    bench/source_mapping.py CLI [--generator NAME|all] [--plants 50] [--seed 1]
                                [--verbose] [--keep DIR]

For each generator, writes a source tree in a temporary folder (20 pages in
two folders, one of each named in Cyrillic letters, linking to each other's pages and headings with the links that
generator's users write), plants broken links and anchors in it, each on a
line of its own (every fifth writes an earlier plant's entry again on
another page; a quarter of the Markdown ones as reference links), builds it with the generator and runs
`check --format json --sources SOURCES`. Each finding the plants cause is
right when its source is the planted file and line, wrong when it names
another place, missed when it has none. Hugo and Jekyll also get a broken link in a
template included in every page and one in a data or configuration file
read into every page: their findings are counted apart (found / right /
wrong / unmapped), right when they name that template or data line.
Prints one Markdown table row per generator. Hugo and Jekyll are also built as published under a path
(`--site-url https://example.org/bench/`), where root addresses start with
it. NAME: mkdocs, hugo, jekyll, sphinx, hugo-under-path, jekyll-under-path.

The generators are Debian's: mkdocs, hugo, jekyll and python3-sphinx
(`apt-get install mkdocs hugo jekyll python3-sphinx`); a generator that is
not installed is reported and left out.
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

WORDS = ["install", "usage", "config", "history", "faq", "errors", "network", "storage", "lookup", "backup",
         "update", "format", "export", "import", "upgrade", "logging", "plugins", "themes", "users", "access"]
# Pages by name without extension: ten at the top, ten in a folder, one of each named in Cyrillic letters.
PAGES = WORDS[:9] + ["справка"] + [f"guide/{w}" for w in WORDS[10:19]] + ["guide/установка"]


def rel(src, dst):
    """The path of page `dst` relative to the folder of page `src`."""
    return os.path.relpath(dst, os.path.dirname(src) or ".")


def planted_link_name(page, k):
    """A page that does not exist, in the folder of `page`, named after plant k."""
    return f"{page}-old{k}"


class Generator:
    """A source tree's link forms and its build. Lines are lists of (text, tag): the tag marks the line where
    plant k's entry is written."""
    name = ""
    tool = ""
    sources = "."  # the --sources folder, relative to the work folder (the project's)
    site = ""      # the built site, relative to the work folder

    def __init__(self, base=""):
        self.base = base  # the path the site is published under ("/bench"), or nothing for the host's root

    def rng_form(self, rng, forms):
        return rng.choice(forms)

    def front(self, page):
        return []

    def heading(self, page, h):
        return [f"## {h.title()} notes"]

    def title(self, page):
        return [f"# {os.path.basename(page).title()}"]

    # Template and data plants are numbered from TEMPLATE_PLANT on; setup writes them and gives their places.


class MkDocs(Generator):
    name, tool, sources, site = "MkDocs", "mkdocs", "docs", "site"

    def source_file(self, page):
        return f"docs/{page}.md"

    def link(self, rng, src, dst, anchor):
        return f"See [{dst}]({rel(src, dst)}.md{anchor}) for more."

    def plant(self, rng, src, dst, k):
        if k % 2 == 0:
            return [(f"Planted [link {k}]({rel(src, planted_link_name(dst, k))}.md).", k)]
        return [(f"Planted [link {k}]({rel(src, dst)}.md#gone-{k}).", k)]

    def setup(self, work):
        with open(os.path.join(work, "mkdocs.yml"), "w") as f:
            f.write("site_name: Bench\nnav:\n" + "".join(f"  - {p}.md\n" for p in PAGES))

    def build(self, work):
        subprocess.run(["mkdocs", "build", "-q"], cwd=work, check=True, capture_output=True)

    def version(self):
        return subprocess.run(["mkdocs", "--version"], capture_output=True, text=True).stdout.split()[2]


class Hugo(Generator):
    """Pretty addresses (`guide/usage.md` is served as `/guide/usage/`), relref and ref shortcodes."""
    name, tool, sources, site = "Hugo", "hugo", ".", "public"

    def source_file(self, page):
        return f"content/{page}.md"

    def front(self, page):
        return ["---", f"title: {os.path.basename(page).title()}", "---", ""]

    def title(self, page):
        return []

    def link(self, rng, src, dst, anchor):
        form = rng.randrange(4)
        if form == 0:
            target = f'{{{{< relref "{dst}.md{anchor}" >}}}}'
        elif form == 1:
            target = f'{{{{< ref "/{dst}.md{anchor}" >}}}}'
        elif form == 2 and os.path.dirname(src) == os.path.dirname(dst):
            target = f'{{{{< relref "{os.path.basename(dst)}.md{anchor}" >}}}}'
        else:
            target = f"{self.base}/{dst}/{anchor}"
        return f"See [{dst}]({target}) for more."

    def plant(self, rng, src, dst, k):
        if k % 2 == 0:
            # A shortcode to a missing page stops the build: a broken page address is a plain one.
            if rng.random() < 0.5:
                return [(f"Planted [link {k}]({self.base}/{planted_link_name(dst, k)}/).", k)]
            return [(f"Planted [link {k}]({rel('x/' + src, planted_link_name(dst, k))}/).", k)]
        if os.path.dirname(src) == os.path.dirname(dst) and rng.random() < 0.5:
            return [(f'Planted [link {k}]({{{{< relref "{os.path.basename(dst)}.md#gone-{k}" >}}}}).', k)]
        if rng.random() < 0.5:
            return [(f'Planted [link {k}]({{{{< relref "{dst}.md#gone-{k}" >}}}}).', k)]
        return [(f'Planted [link {k}]({{{{< ref "/{dst}#gone-{k}" >}}}}).', k)]

    def setup(self, work):
        # A menu entry in the configuration and a footer partial on every page, each with a broken link.
        with open(os.path.join(work, "hugo.toml"), "w") as f:
            f.write(f'baseURL = "{SITE_HOST + self.base + "/" if self.base else "/"}"\ntitle = "Bench"\n'
                    'disableKinds = ["taxonomy", "term", "RSS", "sitemap"]\n'
                    f'[[menus.main]]\nname = "Old"\nurl = "{self.base}/menu-old{TEMPLATE_PLANT}/"\n')
        layouts = os.path.join(work, "layouts", "_default")
        os.makedirs(layouts)
        os.makedirs(os.path.join(work, "layouts", "partials"))
        with open(os.path.join(work, "layouts", "partials", "footer.html"), "w") as f:
            f.write(f'<footer>\n<a href="{{{{ "footer-old{TEMPLATE_PLANT + 1}/" | relURL }}}}">Old</a>\n'
                    '{{ range .Site.Menus.main }}<a href="{{ .URL }}">{{ .Name }}</a>{{ end }}\n</footer>\n')
        page = "<!DOCTYPE html>\n<html><head><title>{{ .Title }}</title></head>\n<body>\n%s\n</body></html>\n"
        for name, body in {"single.html": '{{ .Content }}\n{{ partial "footer.html" . }}',
                           "list.html": "<h1>{{ .Title }}</h1>\n{{ range .Pages }}"
                                        '<a href="{{ .RelPermalink }}">{{ .Title }}</a>\n{{ end }}'}.items():
            with open(os.path.join(layouts, name), "w") as f:
                f.write(page % body)
        shutil.copy(os.path.join(layouts, "list.html"), os.path.join(work, "layouts", "index.html"))
        return {TEMPLATE_PLANT: ("hugo.toml", 6), TEMPLATE_PLANT + 1: ("layouts/partials/footer.html", 2)}

    def build(self, work):
        subprocess.run(["hugo", "--quiet"], cwd=work, check=True, capture_output=True)

    def version(self):
        return re.search(r"v(\d+\.\d+\.\d+)", subprocess.run(["hugo", "version"], capture_output=True,
                                                             text=True).stdout).group(1)


class Jekyll(Generator):
    """Pretty permalinks, `{{ site.baseurl }}` before root addresses, `{% link %}` tags."""
    name, tool, sources, site = "Jekyll", "jekyll", ".", "_site"

    def source_file(self, page):
        return f"{page}.md"

    def front(self, page):
        return ["---", f"title: {os.path.basename(page).title()}", "---", ""]

    def link(self, rng, src, dst, anchor):
        form = rng.randrange(3)
        if form == 0:
            target = f"{{% link {dst}.md %}}{anchor}"
        elif form == 1:
            target = f"{{{{ site.baseurl }}}}/{dst}/{anchor}"
        else:
            target = f'{{{{ "/{dst}/" | relative_url }}}}{anchor}'
        return f"See [{dst}]({target}) for more."

    def plant(self, rng, src, dst, k):
        if k % 2 == 0:
            return [(f"Planted [link {k}]({{{{ site.baseurl }}}}/{planted_link_name(dst, k)}/).", k)]
        if rng.random() < 0.5:
            return [(f"Planted [link {k}]({{% link {dst}.md %}}#gone-{k}).", k)]
        return [(f"Planted [link {k}]({{{{ site.baseurl }}}}/{dst}/#gone-{k}).", k)]

    def setup(self, work):
        with open(os.path.join(work, "_config.yml"), "w") as f:
            f.write(f"title: Bench\nurl: {SITE_HOST}\nbaseurl: \"{self.base}\"\npermalink: pretty\nmarkdown: kramdown\n"
                    "defaults:\n  - scope:\n      path: \"\"\n    values:\n      layout: default\n")
        os.makedirs(os.path.join(work, "_layouts"))
        with open(os.path.join(work, "_layouts", "default.html"), "w") as f:
            f.write("<!DOCTYPE html>\n<html><head><title>{{ page.title }}</title></head>\n<body>\n"
                    '<p><a href="{{ site.baseurl }}/">Home</a></p>\n{{ content }}\n{% include footer.html %}\n'
                    "</body></html>\n")
        # A footer include on every page and a navigation data file, each with a broken link.
        os.makedirs(os.path.join(work, "_includes"))
        with open(os.path.join(work, "_includes", "footer.html"), "w") as f:
            f.write(f"<footer>\n<a href=\"{{{{ '/footer-old{TEMPLATE_PLANT + 1}/' | relative_url }}}}\">Old</a>\n"
                    '{% for item in site.data.nav %}<a href="{{ item.url | relative_url }}">{{ item.title }}</a>'
                    "{% endfor %}\n</footer>\n")
        os.makedirs(os.path.join(work, "_data"))
        with open(os.path.join(work, "_data", "nav.yml"), "w") as f:
            f.write(f"- title: Old\n  url: /menu-old{TEMPLATE_PLANT}/\n")
        with open(os.path.join(work, "index.md"), "w") as f:
            f.write("---\ntitle: Home\n---\n\n" + "".join(f"- [{p}]({{% link {p}.md %}})\n" for p in PAGES))
        return {TEMPLATE_PLANT: ("_data/nav.yml", 2), TEMPLATE_PLANT + 1: ("_includes/footer.html", 2)}

    def build(self, work):
        subprocess.run(["jekyll", "build", "-q"], cwd=work, check=True, capture_output=True)

    def version(self):
        return subprocess.run(["jekyll", "--version"], capture_output=True, text=True).stdout.split()[1]


class Sphinx(Generator):
    """reST: `:doc:` and `:ref:` roles, plain links to the built pages, named hyperlink targets."""
    name, tool, sources, site = "Sphinx", "sphinx-build", ".", "_build/html"

    def source_file(self, page):
        return f"{page}.rst"

    def title(self, page):
        t = os.path.basename(page).title()
        return [t, "=" * len(t)]

    def label(self, page, h):
        return f"{page.replace('/', '-')}-{h}"

    def heading(self, page, h):
        t = f"{h.title()} notes"
        return [f".. _{self.label(page, h)}:", "", t, "-" * len(t)]

    def link(self, rng, src, dst, anchor):
        form = rng.randrange(3)
        if anchor and form < 2:
            h = anchor[1:-len("-notes")]
            return f"See :ref:`{self.label(dst, h)}` for more."
        if form == 0:
            return f"See :doc:`{rel(src, dst)}` for more."
        if form == 1:
            return f"See :doc:`/{dst}` for more."
        return f"See `{dst} <{rel(src, dst)}.html{anchor}>`__ for more."

    def plant(self, rng, src, dst, k):
        # A role naming no document or label makes no link: a broken entry is a plain link.
        target = f"{rel(src, planted_link_name(dst, k))}.html" if k % 2 == 0 else f"{rel(src, dst)}.html#gone-{k}"
        if rng.random() < 0.3:
            return [(f"Planted `link {k}`_.", None), ("", None), (f".. _link {k}: {target}", k)]
        return [(f"Planted `link {k} <{target}>`__.", k)]

    def setup(self, work):
        with open(os.path.join(work, "conf.py"), "w") as f:
            f.write("project = 'Bench'\nexclude_patterns = ['_build']\n")
        with open(os.path.join(work, "index.rst"), "w") as f:
            f.write("Bench\n=====\n\n.. toctree::\n\n" + "".join(f"   {p}\n" for p in PAGES))

    def build(self, work):
        subprocess.run(["sphinx-build", "-q", "-b", "html", ".", "_build/html"], cwd=work, check=True,
                       capture_output=True)

    def version(self):
        return subprocess.run(["sphinx-build", "--version"], capture_output=True, text=True).stdout.split()[1]


SITE_HOST = "https://example.org"
TEMPLATE_PLANT = 90
# Hugo and Jekyll sites also published under a path, as a project's pages are: root addresses start with it.
GENERATORS = {"mkdocs": (MkDocs, ""), "hugo": (Hugo, ""), "jekyll": (Jekyll, ""), "sphinx": (Sphinx, ""),
              "hugo-under-path": (Hugo, "/bench"), "jekyll-under-path": (Jekyll, "/bench")}


def measure(gen, cli, plants, seed, verbose, keep):
    rng = random.Random(seed)
    headings = {p: rng.sample(WORDS, 4) for p in PAGES}
    # Each page: blocks of lines, a blank line after each; the plants go in as blocks of their own.
    blocks = {}
    for p in PAGES:
        page_blocks = [gen.title(p)]
        for h in headings[p]:
            page_blocks.append(gen.heading(p, h))
            for _ in range(3):
                other = rng.choice(PAGES)
                anchor = "#" + rng.choice(headings[other]) + "-notes" if rng.random() < 0.3 else ""
                page_blocks.append([gen.link(rng, p, other, anchor)])
        blocks[p] = [[(line, None) for line in b] for b in page_blocks]
    # Every fifth plant writes the entry of an earlier one again on another page: each finding belongs
    # to the line of its own page.
    plant_at = {}
    reference = re.compile(r"^Planted \[link (\d+)\]\((.*)\)\.$")
    for k in range(plants):
        if k % 5 == 4:
            tk, dst = k - 2, plant_at[k - 2][1]
            p = rng.choice([q for q in PAGES if q != plant_at[tk][0]])
        else:
            tk, p, dst = k, rng.choice(PAGES), rng.choice(PAGES)
        plant_at[k] = (p, dst)
        plant = gen.plant(rng, p, dst, tk)
        # A quarter of the Markdown plants as reference links: the address on a line of its own.
        m = reference.match(plant[0][0]) if len(plant) == 1 else None
        if m and rng.random() < 0.25:
            plant = [(f"Planted [link {m.group(1)}][ref-{k}].", None), ("", None), (f"[ref-{k}]: {m.group(2)}", tk)]
        plant = [(line, None if tag is None else (p, tag)) for line, tag in plant]
        blocks[p].insert(rng.randrange(2, len(blocks[p]) + 1), plant)
    with tempfile.TemporaryDirectory() as work:
        if keep:
            work = keep
            os.makedirs(work, exist_ok=True)
        where = {}
        for p in PAGES:
            lines = [(line, None) for line in gen.front(p)]
            for b in blocks[p]:
                lines += b + [("", None)]
            path = gen.source_file(p)
            for n, (_, tag) in enumerate(lines, 1):
                if tag is not None:
                    where[tag] = (path, n)
            os.makedirs(os.path.dirname(os.path.join(work, path)), exist_ok=True)
            with open(os.path.join(work, path), "w") as f:
                f.write("\n".join(line for line, _ in lines) + "\n")
        templates = gen.setup(work) or {}
        gen.build(work)
        site_url = ["--site-url", f"{SITE_HOST}{gen.base}/"] if gen.base else []
        out = subprocess.run([cli, "check", "-q", "--format", "json", "--no-unused-files", "--sources", gen.sources,
                              *site_url, gen.site], cwd=work, capture_output=True).stdout
        findings = json.loads(out)["findings"]
    right = wrong = missed = 0
    t_right = t_wrong = t_missed = 0
    seen = set()
    # The plants' findings: those whose entry holds a planted name.
    for f in findings:
        entry = f["entry"]
        m = re.search(r"-old(\d+)|#gone-(\d+)$", entry)
        if not m:
            continue
        k = int(m.group(1) or m.group(2))
        if k >= TEMPLATE_PLANT:
            src = f.get("source")
            if not src:
                t_missed += 1
            elif (src["file"], src["line"]) == templates.get(k):
                t_right += 1
            else:
                t_wrong += 1
                if verbose:
                    print("wrong:", f["page"], entry, templates.get(k), src, file=sys.stderr)
            continue
        page = f["page"].removesuffix(".html").removesuffix("/index").removesuffix("index")
        seen.add((page, k))
        want = where.get((page, k))
        src = f.get("source")
        if not src:
            missed += 1
            if verbose:
                print("missed:", f["page"], entry, want, file=sys.stderr)
        elif (src["file"], src["line"]) == want:
            right += 1
        else:
            wrong += 1
            if verbose:
                print("wrong:", f["page"], entry, want, src, file=sys.stderr)
    if verbose:
        for k in sorted(set(where) - seen):
            print("no finding for plant", k, where[k], file=sys.stderr)
    if seen - set(where):
        print("findings of no plant:", sorted(seen - set(where)), file=sys.stderr)
    total = right + wrong + missed
    under = f", under {gen.base}/" if gen.base else ""
    return (f"| {gen.name} {gen.version()}{under} | {len(PAGES)} pages, {plants} plants (seed {seed}) | {total} "
            f"| {100 * right / max(total, 1):.1f} % | {wrong} | {missed} "
            f"| {t_right + t_wrong + t_missed} / {t_right} / {t_wrong} / {t_missed} |")


def main():
    args = sys.argv[1:]
    cli = os.path.realpath(args[0])
    plants = int(args[args.index("--plants") + 1]) if "--plants" in args else 50
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    which = args[args.index("--generator") + 1] if "--generator" in args else "all"
    keep = os.path.realpath(args[args.index("--keep") + 1]) if "--keep" in args else None
    names = list(GENERATORS) if which == "all" else [which]
    for name in names:
        kind, base = GENERATORS[name]
        gen = kind(base)
        if not shutil.which(gen.tool):
            print(f"| {gen.name} | not installed | | | | | |")
            continue
        print(measure(gen, cli, plants, seed, "--verbose" in args,
                      os.path.join(keep, name) if keep else None), flush=True)


if __name__ == "__main__":
    main()
