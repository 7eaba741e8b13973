#!/usr/bin/env python3
"""Mutates a real site one change at a time and measures the suggestions.

    bench/fix_mutations.py CLI SITE [--count 200] [--seed 1] [--kinds move,typo] [--log FILE]

SITE is copied to a temporary folder first; the copy is mutated and put
back after each mutation. Five kinds, count/5 of each, each run alone:
a linked file renamed or moved, a link's name typed wrong, a link's anchor
typed wrong, a letter of a link in another case, a link's extension changed.
`--kinds` runs a subset (count/5 of each still).

For each mutation `check --suggest` runs: the mutation is restored when
every new finding carries a suggestion that leads to the intended target,
wrong when any suggestion leads elsewhere, silent otherwise. A moved page's
own relative links that now break are new findings too: their intended
target is where they led from the page's old place.

Then `fix --write` runs. `fix --write` also rewrites the site's own broken
entries that have suggestions, so the result is compared with the unmutated
site after the same `fix --write` (made once, in a second copy). Fixed: the
pages the mutation touched (the mutated page; for a move, the moved page and
every page that linked to it) lead to the same targets and anchors as the
fixed unmutated pages (the moved file at its new place), and `check` reports
nothing the fixed unmutated site does not.

Prints one Markdown table row per kind and a total; `--log` writes one JSON
line per mutation (what was changed, the outcome, the new findings with their
suggestions) for the analysis of the misses.
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

ATTR = re.compile(r"""\b(href|src)\s*=\s*("([^"]*)"|'([^']*)')""", re.I)
EXT_CHANGE = {".html": ".htm", ".htm": ".html", ".jpg": ".jpeg", ".jpeg": ".jpg", ".png": ".jpg",
              ".gif": ".png", ".js": ".mjs", ".css": ".scss", ".txt": ".text", ".svg": ".png"}
LETTERS = "abcdefghijklmnopqrstuvwxyz"


def run_json(cli, args):
    out = subprocess.run([cli] + args, capture_output=True, check=False).stdout
    return json.loads(out)


def fault_keys(doc):
    return {(f["kind"], f["page"], f["entry"]) for f in doc["findings"]}


def led_keys(doc, root, rename=lambda rel: rel):
    """The findings by where their entries lead (a rewritten entry that leads to
    the same place is the same finding); `rename` maps a moved file back."""
    return {(f["kind"], rename(f["page"]), rename(resolve(root, f["page"], f["entry"])[0]),
             resolve(root, f["page"], f["entry"])[1]) for f in doc["findings"]}


def resolve(site, page, entry):
    """The file (relative to the site) and fragment an entry leads to."""
    path, _, fragment = entry.partition("#")
    path = path.split("?", 1)[0]
    path = urllib.parse.unquote(path)
    if path == "":
        return page, fragment
    base = "" if path.startswith("/") else os.path.dirname(page)
    target = os.path.normpath(os.path.join(base, path.lstrip("/")))
    if path.endswith("/") or os.path.isdir(os.path.join(site, target)):
        target = os.path.join(target, "index.html")
    return target, fragment


def typo(word, rng):
    """One edit of a word: a substitution, deletion, insertion or transposition."""
    if len(word) < 2:
        return word + rng.choice(LETTERS)
    i = rng.randrange(len(word))
    kind = rng.randrange(4)
    if kind == 0:
        return word[:i] + rng.choice([c for c in LETTERS if c != word[i].lower()]) + word[i + 1:]
    if kind == 1:
        return word[:i] + word[i + 1:]
    if kind == 2:
        return word[:i] + rng.choice(LETTERS) + word[i:]
    j = min(i + 1, len(word) - 1)
    if word[i] == word[j]:
        return word[:i] + rng.choice([c for c in LETTERS if c != word[i].lower()]) + word[i + 1:]
    return word[:i] + word[j] + word[i] + word[j + 1:]


def page_entries(root, page):
    """The local entries of a page: (line index, entry), in order."""
    with open(os.path.join(root, page), "rb") as f:
        lines = f.read().decode("utf-8", "replace").split("\n")
    for n, line in enumerate(lines):
        for m in ATTR.finditer(line):
            entry = m.group(3) if m.group(3) is not None else m.group(4)
            if not entry or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", entry) or entry.startswith("//"):
                continue
            yield n, entry


def is_page(name):
    return name.lower().endswith((".html", ".htm"))


def led_to(root, page, at=None):
    """Where the local entries of a page lead: a sorted list of (file, fragment).
    `at`: the place to resolve them from, when the page is read from another one."""
    return sorted(resolve(root, at or page, e) for _, e in page_entries(root, page))


class Site:
    def __init__(self, cli, source, work):
        self.cli = cli
        self.root = os.path.join(work, "site")
        self.pristine = source
        shutil.copytree(source, self.root, symlinks=True)
        self.baseline = fault_keys(self.check())
        # The unmutated site after `fix --write`: what a fixed mutation is compared with.
        self.fixed_root = os.path.join(work, "fixed")
        shutil.copytree(source, self.fixed_root, symlinks=True)
        subprocess.run([cli, "fix", "--write", "-q", "--no-unused-files", self.fixed_root], capture_output=True,
                       check=False)
        fixed_doc = self.check(root=self.fixed_root)
        self.fixed_keys = led_keys(fixed_doc, self.fixed_root) | fault_keys(fixed_doc)
        failing = {(k[1], k[2]) for k in self.baseline}
        self.links = []  # (page, line index, entry, target, fragment)
        self.referrers = {}  # file → pages of the fixed copy that lead to it
        for dirpath, _, files in os.walk(self.root):
            for name in files:
                if not is_page(name):
                    continue
                page = os.path.relpath(os.path.join(dirpath, name), self.root)
                for n, entry in page_entries(self.root, page):
                    if "&" in entry or "?" in entry or "%" in entry or " " in entry:
                        continue
                    target, fragment = resolve(self.root, page, entry)
                    if not os.path.isfile(os.path.join(self.root, target)):
                        continue
                    if (page, entry) in failing:
                        continue
                    self.links.append((page, n, entry, target, fragment))
                for target, _ in led_to(self.fixed_root, page):
                    self.referrers.setdefault(target, set()).add(page)

    def check(self, *extra, root=None):
        return run_json(self.cli, ["check", "-q", "--format", "json", "--no-unused-files", *extra, root or self.root])

    def fixed_like_unmutated(self, intended, page):
        """Whether, after `fix --write`, the pages the mutation touched lead where the fixed unmutated ones do."""
        if "*" in intended:
            new_rel, old_rel = intended["*"]
            moved = lambda t: (new_rel if t[0] == old_rel else t[0], t[1])
            for p in sorted(self.referrers.get(old_rel, set()) | {old_rel}):
                now = p if p != old_rel else new_rel
                if not is_page(now) or not os.path.exists(self.path(now)):
                    continue
                want = sorted(moved(t) for t in led_to(self.fixed_root, p))
                # The moved page's entries resolved from its new place, then read as from its old one.
                got = led_to(self.root, now)
                if got != want:
                    return False
            return True
        return led_to(self.root, page) == led_to(self.fixed_root, page)

    def path(self, rel):
        return os.path.join(self.root, rel)

    def restore(self, rels):
        for rel in rels:
            src = os.path.join(self.pristine, rel)
            dst = self.path(rel)
            if os.path.exists(src):
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                shutil.copyfile(src, dst)
            elif os.path.exists(dst):
                os.remove(dst)

    def rewrite_link(self, page, n, entry, new_entry):
        """Replaces the entry's first quoted occurrence on line n of the page."""
        with open(self.path(page), "rb") as f:
            data = f.read()
        lines = data.split(b"\n")
        old = entry.encode()
        new = new_entry.encode()
        for q in (b'"', b"'"):
            if q + old + q in lines[n]:
                lines[n] = lines[n].replace(q + old + q, q + new + q, 1)
                break
        else:
            return False
        with open(self.path(page), "wb") as f:
            f.write(b"\n".join(lines))
        return True


def mutate(site, kind, rng):
    """Makes one mutation; gives (files to restore, the intended targets by (page, entry)) or None."""
    page, n, entry, target, fragment = rng.choice(site.links)
    path_part = entry.split("#", 1)[0]
    if kind == "move":
        moved = target
        name = os.path.basename(moved)
        if rng.random() < 0.5:
            stem, ext = os.path.splitext(name)
            new_rel = os.path.join(os.path.dirname(moved), typo(stem, rng) + ext)
        else:
            folders = sorted({os.path.dirname(l[3]) for l in site.links} - {os.path.dirname(moved)})
            if not folders:
                return None
            new_rel = os.path.join(rng.choice(folders), name)
        if os.path.exists(site.path(new_rel)):
            return None
        os.makedirs(os.path.dirname(site.path(new_rel)) or site.root, exist_ok=True)
        os.rename(site.path(moved), site.path(new_rel))
        return [moved, new_rel], {"*": (new_rel, moved)}
    if not path_part and kind != "anchor":
        return None
    if kind == "anchor":
        if not fragment:
            return None
        new_entry = entry.split("#", 1)[0] + "#" + typo(fragment, rng)
    elif kind == "typo":
        head, _, name = path_part.rpartition("/")
        stem, ext = os.path.splitext(name)
        if not stem:
            return None
        new_name = typo(stem, rng) + ext
        new_entry = (head + "/" if head else "") + new_name + entry[len(path_part):]
    elif kind == "case":
        spots = [i for i, c in enumerate(path_part) if c.isalpha()]
        if not spots:
            return None
        i = rng.choice(spots)
        new_entry = path_part[:i] + path_part[i].swapcase() + path_part[i + 1:] + entry[len(path_part):]
    else:  # extension
        stem, ext = os.path.splitext(path_part)
        if ext.lower() not in EXT_CHANGE:
            return None
        new_entry = stem + EXT_CHANGE[ext.lower()] + entry[len(path_part):]
    if new_entry == entry:
        return None
    new_target, _ = resolve(site.root, page, new_entry)
    if kind != "anchor" and os.path.exists(site.path(new_target)):
        return None
    if not site.rewrite_link(page, n, entry, new_entry):
        return None
    return [page], {(page, new_entry): (target, fragment)}


def judge(site, doc, intended):
    """The outcome of a mutation ("restored", "wrong", "silent"; None when it
    made no new finding) and the new findings with what each should lead to."""
    new = [f for f in doc["findings"] if (f["kind"], f["page"], f["entry"]) not in site.baseline]
    if "*" in intended:
        new_rel, old_rel = intended["*"]
        # The moved page's own findings it also had at its old place are not new.
        new = [f for f in new if f["page"] != new_rel or (f["kind"], old_rel, f["entry"]) not in site.baseline]
    if not new:
        return None, []
    wrong = silent = False
    seen = []
    for f in new:
        if "*" in intended:
            new_rel, old_rel = intended["*"]
            # Where the entry led before the move: from the moved page's old place for its own entries.
            was = resolve(site.pristine, old_rel if f["page"] == new_rel else f["page"], f["entry"])
            want = (new_rel, was[1]) if was[0] == old_rel else was
            if not os.path.exists(os.path.join(site.pristine, want[0])) and want[0] != new_rel:
                want = None
        else:
            want = intended.get((f["page"], f["entry"]))
        suggestion = f.get("suggestion")
        got = resolve(site.root, f["page"], suggestion) if suggestion else None
        seen.append({"kind": f["kind"], "page": f["page"], "entry": f["entry"], "suggestion": suggestion,
                     "got": got, "want": want})
        if not suggestion or want is None:
            silent = True
        elif tuple(got) != tuple(want):
            wrong = True
    return ("wrong" if wrong else "silent" if silent else "restored"), seen


def main():
    args = sys.argv[1:]
    cli, source = args[0], args[1]
    count = int(args[args.index("--count") + 1]) if "--count" in args else 200
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    rng = random.Random(seed)
    name = os.path.basename(os.path.normpath(source))
    kinds = ["move", "typo", "anchor", "case", "extension"]
    if "--kinds" in args:
        kinds = args[args.index("--kinds") + 1].split(",")
    log = open(args[args.index("--log") + 1], "w") if "--log" in args else None
    stats = {k: {"restored": 0, "wrong": 0, "silent": 0, "fixed": 0, "n": 0} for k in kinds}
    with tempfile.TemporaryDirectory() as work:
        site = Site(cli, source, work)
        for kind in kinds:
            tries = 0
            while stats[kind]["n"] < count // 5 and tries < 10 * count:
                tries += 1
                made = mutate(site, kind, rng)
                if made is None:
                    continue
                touched, intended = made
                doc = site.check("--suggest")
                outcome, seen = judge(site, doc, intended)
                if outcome is not None:
                    s = stats[kind]
                    s["n"] += 1
                    s[outcome] += 1
                    fix = subprocess.run([cli, "fix", "--write", "-q", "--no-unused-files", site.root],
                                         capture_output=True, check=False).stdout.decode()
                    fixed_pages = re.findall(r"^Исправлена страница (.*)$", fix, re.M)
                    # Only the pages the mutation touched: the site's own old faults
                    # elsewhere are the unmutated site's business.
                    after = site.check()
                    rename = lambda rel: rel
                    pages = {touched[0]}
                    if kind == "move":
                        new_rel, old_rel = intended["*"]
                        rename = lambda rel: old_rel if rel == new_rel else rel
                        pages = site.referrers.get(old_rel, set()) | {old_rel}
                    left = set()
                    for f in after["findings"]:
                        page = rename(f["page"])
                        if page not in pages:
                            continue
                        target, fragment = resolve(site.root, f["page"], f["entry"])
                        # The same finding when its entry leads to the same place, or is the same text.
                        if (f["kind"], page, rename(target), fragment) in site.fixed_keys or \
                                (f["kind"], page, f["entry"]) in site.fixed_keys:
                            continue
                        left.add((f["kind"], page, f["entry"]))
                    fixed = not left and site.fixed_like_unmutated(intended, touched[-1])
                    s["fixed"] += fixed
                    touched += [os.path.relpath(p, site.root) for p in fixed_pages]
                    if log:
                        what = {"moved": intended["*"]} if kind == "move" else \
                            {"page": touched[0], "mutated": [list(k) for k in intended]}
                        log.write(json.dumps({"kind": kind, **what, "outcome": outcome, "fixed": fixed,
                                              "left": sorted(left)[:5],
                                              "findings": seen[:20] + [f for f in seen[20:] if f["got"] != f["want"]]},
                                             ensure_ascii=False) + "\n")
                        log.flush()
                if kind == "move":
                    os.rename(site.path(touched[1]), site.path(touched[0]))
                    touched = [touched[0]] + touched[2:]
                site.restore(touched)
            s = stats[kind]
            n = max(s["n"], 1)
            print(f"| {name} | {kind} | {s['n']} | {100 * s['restored'] / n:.1f} % | {100 * s['wrong'] / n:.1f} % "
                  f"| {100 * s['silent'] / n:.1f} % | {100 * s['fixed'] / n:.1f} % |", flush=True)
    total = {k: sum(s[k] for s in stats.values()) for k in ["restored", "wrong", "silent", "fixed", "n"]}
    for kind, s in [("all", total)]:
        n = max(s["n"], 1)
        print(f"| {name} | {kind} | {s['n']} | {100 * s['restored'] / n:.1f} % | {100 * s['wrong'] / n:.1f} % "
              f"| {100 * s['silent'] / n:.1f} % | {100 * s['fixed'] / n:.1f} % |")


if __name__ == "__main__":
    main()
