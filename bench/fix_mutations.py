#!/usr/bin/env python3
"""Mutates a real site one change at a time and measures the suggestions.

    bench/fix_mutations.py CLI SITE [--count 200] [--seed 1]

SITE is copied to a temporary folder first; the copy is mutated and put
back after each mutation. Five kinds, count/5 of each, each run alone:
a linked file renamed or moved, a link's name typed wrong, a link's anchor
typed wrong, a letter of a link in another case, a link's extension changed.
For each mutation `check --suggest` runs: the mutation is restored when
every new finding carries a suggestion that leads to the intended target,
wrong when any suggestion leads elsewhere, silent otherwise. Then
`fix --write` runs and `check` again: fixed when the report is the
unmutated one (no finding the unmutated site did not have). Prints one Markdown table row per kind and a total.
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


class Site:
    def __init__(self, cli, source, work):
        self.cli = cli
        self.root = os.path.join(work, "site")
        self.pristine = source
        shutil.copytree(source, self.root, symlinks=True)
        self.baseline = fault_keys(self.check())
        failing = {(k[1], k[2]) for k in self.baseline}
        self.links = []  # (page, line index, entry, target, fragment)
        for dirpath, _, files in os.walk(self.root):
            for name in files:
                if not name.lower().endswith((".html", ".htm")):
                    continue
                page = os.path.relpath(os.path.join(dirpath, name), self.root)
                with open(os.path.join(dirpath, name), "rb") as f:
                    lines = f.read().decode("utf-8", "replace").split("\n")
                for n, line in enumerate(lines):
                    for m in ATTR.finditer(line):
                        entry = m.group(3) if m.group(3) is not None else m.group(4)
                        if not entry or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", entry) or entry.startswith("//"):
                            continue
                        if "&" in entry or "?" in entry or "%" in entry or " " in entry:
                            continue
                        target, fragment = resolve(self.root, page, entry)
                        if not os.path.isfile(os.path.join(self.root, target)):
                            continue
                        if (page, entry) in failing:
                            continue
                        self.links.append((page, n, entry, target, fragment))

    def check(self, *extra):
        return run_json(self.cli, ["check", "-q", "--format", "json", "--no-unused-files", *extra, self.root])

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
    new = [f for f in doc["findings"] if (f["kind"], f["page"], f["entry"]) not in site.baseline]
    if "*" in intended:
        new = [f for f in new if f["page"] != intended["*"][0]]
    if not new:
        return None
    wrong = silent = False
    for f in new:
        suggestion = f.get("suggestion")
        if not suggestion:
            silent = True
            continue
        got = resolve(site.root, f["page"], suggestion)
        if "*" in intended:
            new_rel, old_rel = intended["*"]
            if f["page"] == new_rel:
                continue  # the moved page's own relative links: not what the mutation is about
            want = (new_rel, resolve(site.root, f["page"], f["entry"])[1])
            if resolve(site.root, f["page"], f["entry"])[0] != old_rel:
                silent = True
                continue
        else:
            want = intended.get((f["page"], f["entry"]))
            if want is None:
                silent = True
                continue
        if got != want:
            wrong = True
            if os.environ.get("FIX_BENCH_VERBOSE"):
                print("wrong:", f["page"], f["entry"], suggestion, got, want, file=sys.stderr)
    return "wrong" if wrong else "silent" if silent else "restored"


def main():
    args = sys.argv[1:]
    cli, source = args[0], args[1]
    count = int(args[args.index("--count") + 1]) if "--count" in args else 200
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    rng = random.Random(seed)
    name = os.path.basename(os.path.normpath(source))
    kinds = ["move", "typo", "anchor", "case", "extension"]
    if "--kind" in args:
        kinds = [args[args.index("--kind") + 1]]
    stats = {k: {"restored": 0, "wrong": 0, "silent": 0, "fixed": 0, "n": 0} for k in kinds}
    with tempfile.TemporaryDirectory() as work:
        site = Site(cli, source, work)
        for kind in kinds:
            tries = 0
            while stats[kind]["n"] < count // len(kinds) and tries < 50 * count:
                tries += 1
                made = mutate(site, kind, rng)
                if made is None:
                    continue
                touched, intended = made
                doc = site.check("--suggest")
                outcome = judge(site, doc, intended)
                if outcome is not None:
                    s = stats[kind]
                    s["n"] += 1
                    s[outcome] += 1
                    fix = subprocess.run([cli, "fix", "--write", "-q", "--no-unused-files", site.root],
                                         capture_output=True, check=False).stdout.decode()
                    fixed = re.findall(r"^Исправлена страница (.*)$", fix, re.M)
                    # Fixed: nothing is left that the unmutated site did not report
                    # (fix also mends the site's own old faults it has suggestions for).
                    left = fault_keys(site.check()) - site.baseline
                    if kind == "move":  # the moved page's own relative links are no fault of the links to it
                        left = {k for k in left if k[1] != intended["*"][0]}
                    if not left:
                        s["fixed"] += 1
                    touched += [os.path.relpath(p, site.root) for p in fixed]
                if kind == "move":
                    os.rename(site.path(touched[1]), site.path(touched[0]))
                    touched = touched[2:]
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
