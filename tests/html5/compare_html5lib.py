#!/usr/bin/env python3
"""Compares the start tags the HTML5 reading's tokenizer sees with those of
html5lib, an independent implementation of the same tokenizer rules: tag
names and every attribute's name and value, on random pages and on the
pages given.

    compare_html5lib.py TOOL [--pages N] [--seed S] [PAGE...]

TOOL is the html5_tokens executable. Exits 77 (skipped) when html5lib is
not installed, 1 on the first difference, which it prints with its page.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

try:
    import html5lib
    from html5lib import _tokenizer
    from html5lib.constants import tokenTypes
except ImportError:
    print("compare_html5lib: html5lib is not installed (Debian: python3-html5lib); skipped")
    sys.exit(77)


def html5lib_start_tags(text):
    """The start tags of one page as html5lib's parser meets them: its tree
    builder switches the tokenizer into raw text after <script>, <style> and
    the like, as a browser does."""
    tags = []
    original = _tokenizer.HTMLTokenizer.emitCurrentToken

    def emit(self):
        token = self.currentToken
        original(self)
        if token["type"] == tokenTypes["StartTag"]:
            tags.append((token["name"], sorted(token["data"].items())))

    _tokenizer.HTMLTokenizer.emitCurrentToken = emit
    try:
        html5lib.HTMLParser().parse(text)
    finally:
        _tokenizer.HTMLTokenizer.emitCurrentToken = original
    return tags


def tool_start_tags(tool, paths):
    out = subprocess.run([tool, "--tags", *paths], check=True, capture_output=True).stdout.decode("ascii")
    pages = []
    for line in out.split("\n"):
        if line == "-":
            pages.append([])
        elif line:
            fields = [bytes.fromhex(f).decode("utf-8", "surrogateescape") for f in line.split("\t")]
            pages[-1].append((fields[0], sorted(zip(fields[1::2], fields[2::2]))))
    return pages


# ---- random pages ----------------------------------------------------------
# Elements whose insertion modes change how html5lib's tree builder drives
# its tokenizer in ways a browser does too but the reading leaves out
# (select, frameset, SVG and MathML) are not among them.
TAGS = ["a", "A", "img", "IMG", "div", "p", "span", "br", "table", "td", "tr", "form", "link", "meta",
        "source", "video", "input", "b", "ul", "li", "pre", "h1", "area", "object", "embed", "base",
        "body", "head", "html", "noscript", "template", "section", "dt", "image"]
RAW = ["script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes", "SCRIPT", "Style"]
ATTRS = ["href", "HREF", "src", "srcset", "id", "name", "style", "rel", "x", "data-a", "xlink:href",
         "on", "a'b", 'c"d', "<e", "f`", "=g", "h\u0000", "\u0451", "ID"]
REFS = ["&amp;", "&amp", "&ampx", "&amp=", "&copy", "&copy=", "&copy1", "&copy;", "&notin;", "&notit;",
        "&not", "&lt", "&LT", "&LT;", "&CounterClockwiseContourIntegral;", "&zwnj;", "&nbsp", "&xyz;",
        "&", "&#", "&#x", "&#;", "&#65;", "&#x41", "&#X6a;", "&#0;", "&#x80;", "&#x81;", "&#x9F;",
        "&#xD800;", "&#x110000;", "&#99999999999;", "&#x1F600;", "&#10;", "&#127;", "&aacute",
        "&Aacute;", "&frac34", "&frac34;", "&fjlig;", "&NotNestedGreaterGreater;", "&a", "&#x0000041;"]
TEXT = ["x", " ", "\n", "\t", "ё", "ı", ">", "<", "'", '"', "=", "/", "-", "--", "&", "`", "\u0000"]
NOISE = ["<", "< a", "<1", "</>", "</ x>", "</3 >", "<!x>", "<!DOCTYPE html>", "<!doctype x \"a>b\">",
         "<?php x ?>", "<![CDATA[ <a href=x> ]]>", "<!-- <a href=c> -->", "<!-->", "<!--->", "<!---->",
         "<!-- --!>", "<!-- -- > <a href=d> -->", "</a href='x>y'>", "</p x=\"<a href=e>\">", "<%= x %>",
         "a<b", "<a/b=c>", "<a / href=f>", "<a href=g/>", "<a href\n=\n'h'\n>", "<a href=i<j>"]
SCRIPT = ["<!--", "-->", "--", "-", "<script>", "<script ", "</script>", "</script >", "</script/",
          "</scriptx>", "<SCRIPT>", "</SCRIPT>", "<a href=s>", "<", ">", "x", "\n", " ", "<!-", "<scripts>",
          "</", "<!--<script>", "-->-->"]


def value(rng):
    parts = []
    for _ in range(rng.randrange(0, 6)):
        r = rng.random()
        parts.append(rng.choice(REFS) if r < 0.35 else rng.choice(TEXT) if r < 0.6 else rng.choice(["a.png", "b c", "#x", "?q=1"]))
    return "".join(parts)


def start_tag(rng, name):
    out = ["<", name]
    for _ in range(rng.randrange(0, 5)):
        out.append(rng.choice([" ", "  ", "\n", "\t", "/", " / ", "\u000c"]))
        out.append(rng.choice(ATTRS))
        form = rng.randrange(6)
        eq = rng.choice(["=", " = ", "\n=", "="])
        v = value(rng)
        if form == 0:
            pass  # no value
        elif form in (1, 2):
            out.append(eq + '"' + v.replace('"', "") + '"')
        elif form == 3:
            out.append(eq + "'" + v.replace("'", "") + "'")
        else:
            out.append(eq + "".join(c for c in v if c not in " \t\n\u000c>") or "u")
    out.append(rng.choice([">", ">", " >", "/>", "\n>"]))
    return "".join(out)


def random_page(rng):
    out = []
    for _ in range(rng.randrange(1, 40)):
        r = rng.random()
        if r < 0.45:
            out.append(start_tag(rng, rng.choice(TAGS)))
        elif r < 0.6:
            raw = rng.choice(RAW)
            out.append(start_tag(rng, raw))
            body = rng.choice([SCRIPT, NOISE + TEXT]) if raw.lower() == "script" else NOISE + TEXT
            out.append("".join(rng.choice(body) for _ in range(rng.randrange(0, 12))))
            if rng.random() < 0.85:
                out.append(rng.choice(["</%s>" % raw, "</%s >" % raw.upper(), "</%s x='>'>" % raw]))
        elif r < 0.8:
            out.append(rng.choice(NOISE))
        else:
            out.append("".join(rng.choice(TEXT) for _ in range(rng.randrange(0, 6))))
    if rng.random() < 0.02:
        out.append("<plaintext><a href=p>")
    page = "".join(out)
    if rng.random() < 0.1:
        page = page[: rng.randrange(len(page) + 1)]  # the end of the page inside anything
    return page


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--pages", type=int, default=1500)
    parser.add_argument("--seed", type=int, default=20261217)
    parser.add_argument("real", nargs="*")
    args = parser.parse_intermixed_args()

    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as tmp:
        paths, texts = [], []
        for k in range(args.pages):
            text = random_page(rng)
            path = os.path.join(tmp, "r%05d.html" % k)
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
            paths.append(path)
            texts.append(text)
        for path in args.real:
            with open(path, "rb") as f:
                data = f.read()
            try:
                text = data.decode("utf-8")
            except UnicodeDecodeError:
                text = data.decode("latin-1")  # older pages; both tokenizers get the same UTF-8 copy
            # Line ends as the reference's input stream leaves them.
            texts.append(text.replace("\r\n", "\n").replace("\r", "\n"))
            fixed = os.path.join(tmp, "real%03d.html" % len(paths))
            with open(fixed, "w", encoding="utf-8", newline="") as f:
                f.write(texts[-1])
            paths.append(fixed)
        names = [("random page %d" % k) for k in range(args.pages)] + list(args.real)
        ours = tool_start_tags(args.tool, paths)
        compared = 0
        for name, text, mine in zip(names, texts, ours):
            theirs = html5lib_start_tags(text)
            if mine != theirs:
                print("compare_html5lib: %s differs" % name)
                for k, (a, b) in enumerate(zip(mine + [None] * len(theirs), theirs + [None] * len(mine))):
                    if a != b:
                        print("  start tag %d\n    ours:     %r\n    html5lib: %r" % (k + 1, a, b))
                        break
                print("  page: %r" % text[:2000])
                return 1
            compared += len(theirs)
    print("compare_html5lib: %d pages, %d start tags, all equal" % (len(names), compared))
    return 0


if __name__ == "__main__":
    sys.exit(main())
