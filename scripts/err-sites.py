#!/usr/bin/env python3
"""Keeps the call-site trace in step with the code.

Every routine of the game's own units opens with Set_Err_Site(Id), so that the error log names
where an error happened. An id is six digits, L FF RRR: the folder (1 core, 2 render, 3 sound,
4 world, 5 game, 6 windows, 7 editions), the unit's number in its folder and the routine's number
in its unit. Ids are unique across the code base, so a logged id is found with grep.

Left without a site: routines whose body is one expression or one return (accessors, forwarding
and one-line helpers: no step of theirs is told apart from their caller's or callee's); the trace and its error handler themselves;
destructors, which run while an error unwinds and would hide where it happened; constexpr
routines; lambdas; the renderer's drawing, state and camera routines and its buffer registry;
the float spin edit; the lane bodies of the figures' spring pass (Vuxter_Arith_Pass.inc, which
Vuxter_Arith.cpp includes once per vector width), which run per spring. The small routines a
figure step calls per point or per segment tested (the segment crossing, the grid's cell and
water lookups, the figures' ray and touch queries, the tick's bit and turn helpers, and the
tick's arithmetic in Vuxter_Arith.cpp: the spring pass, the force hold, the impulse easing, the
point angles and gravity's additions) keep theirs: a site is a few stores.

  err-sites.py check [-p BUILD]            lists routines without a site and ids used twice
  err-sites.py add [-p BUILD] [FILE ...]   gives those routines a site, continuing each unit's
                                           numbers (a new unit takes the next free number)
  err-sites.py add --renumber FILE ...     numbers the units' sites afresh, in order (changes
                                           what old error logs name)

Routines are found with clang-query over the build's compile_commands.json (default build-asan).
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
LAYERS = {"core": 1, "render": 2, "sound": 3, "world": 4, "game": 5, "windows": 6, "editions": 7}
SKIP_FILES = {
    "render/MDX_Batches.cpp",
    "render/MDX_Camera.cpp",
    "render/MDX_Primitives.cpp",
    "render/MDX_States.cpp",
}
SKIP_NAMES = [
    "Set_Err_Site", "Handle_Runtime_Error", "Write_Error_Log", "Reset_Trace_For_Tests",
    "Hook_Errors_To_App", "Unhook_Errors", "main",
]
SKIP_CLASSES = ["TFSpinEdit", "TGlyph_Quads", "TMDX_All_Resources", "TMDX_Resource", "TMDX_VertexBuffer",
                "TMDX_IndexBuffer"]
SITE = re.compile(r"Set_Err_Site\((\d+)\);")

MATCHER = (
    'functionDecl(isDefinition(), isExpansionInMainFile(), '
    'hasBody(compoundStmt().bind("body")), '
    'unless(cxxMethodDecl(ofClass(isLambda()))), unless(cxxDestructorDecl()), '
    'unless(isConstexpr()), unless(isDefaulted()), '
    'unless(hasBody(compoundStmt(statementCountIs(1), has(stmt(anyOf(returnStmt(), expr())))))), '
    'unless(hasAnyName(' + ", ".join('"%s"' % N for N in SKIP_NAMES) + ')), '
    'unless(cxxMethodDecl(ofClass(hasAnyName(' + ", ".join('"%s"' % N for N in SKIP_CLASSES)
    + ')))))'
)


def unit_files():
    out = []
    for folder in LAYERS:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            rel = folder + "/" + name
            if name.endswith(".cpp") and rel not in SKIP_FILES:
                out.append(rel)
    return out


def bodies(build, rel):
    """(opening brace, start of the routine) offsets of the routine bodies of a unit, in order."""
    cmd = ["clang-query", "-p", build, os.path.join(ROOT, rel), "-c", "set output diag",
           "-c", "m " + MATCHER]
    res = subprocess.run(cmd, capture_output=True, text=True)
    pat = re.compile(r"^(.*?):(\d+):(\d+): note: \"(body|root)\" binds here$")
    places, body = set(), None
    for line in res.stdout.splitlines():
        m = pat.match(line)
        if not m or os.path.abspath(m.group(1)) != os.path.join(ROOT, rel):
            continue
        where = (int(m.group(2)), int(m.group(3)))
        if m.group(4) == "body":
            body = where
        elif body:
            places.add((body, where))
            body = None
    if res.returncode != 0 and not places:
        sys.exit("clang-query failed on %s:\n%s" % (rel, res.stderr[-2000:]))
    text = open(os.path.join(ROOT, rel)).read()
    starts = [0]
    for line in text.split("\n"):
        starts.append(starts[-1] + len(line) + 1)
    return sorted((starts[b[0] - 1] + b[1] - 1, starts[r[0] - 1] + r[1] - 1) for b, r in places)


def skip_blank(text, i):
    """The first offset at or after i that is not blank or inside a comment."""
    while i < len(text):
        if text[i].isspace():
            i += 1
        elif text.startswith("//", i):
            i = text.index("\n", i)
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
        else:
            break
    return i


def closing_brace(text, i):
    """The offset of the brace that closes the one at i."""
    depth = 0
    while i < len(text):
        c = text[i]
        if text.startswith("//", i):
            i = text.index("\n", i)
            continue
        if text.startswith("/*", i):
            i = text.index("*/", i) + 2
            continue
        if c in "\"'":
            m = re.match(r'R"([^(]*)\(', text[i - 1:]) if c == '"' and i and text[i - 1] == "R" else None
            if m:
                i = text.index(")" + m.group(1) + '"', i) + len(m.group(1)) + 2
                continue
            j = i + 1
            while text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    raise ValueError("unbalanced braces")


def line_indent(text, i):
    start = text.rfind("\n", 0, i) + 1
    line = text[start:]
    return line[: len(line) - len(line.lstrip(" "))]


def missing(text, places):
    """The bodies whose first statement is not a site."""
    return [p for p in places if not SITE.match(text, skip_blank(text, p[0] + 1))]


def insert_sites(text, offsets, ids):
    """Puts Set_Err_Site(id) first in each body, largest offset first so offsets stay valid.
    Gives back the text and the bodies it could not place a site in."""
    failed = []
    for (o, start), site_id in sorted(zip(offsets, ids), reverse=True):
        close = closing_brace(text, o)
        stmt = "Set_Err_Site(%d);" % site_id
        line_end = text.find("\n", o)
        indent = line_indent(text, start)
        inner = text[o + 1:close]
        if close < line_end and "//" not in inner and "/*" not in inner:
            # A body on one line: opened onto lines of its own, unless it stays short and empty.
            body = inner.strip()
            one = text[:o + 1] + " " + stmt + " " + body + (" " if body else "") + "}"
            line_start = text.rfind("\n", 0, o) + 1
            if not body and len(one) - line_start + len(text[close + 1:line_end]) <= 100:
                text = one + text[close + 1:]
                continue
            lines = [indent + "  " + stmt]
            if body:
                lines.append(indent + "  " + body)
            text = text[:o + 1] + "\n" + "\n".join(lines) + "\n" + indent + "}" + text[close + 1:]
        elif text[o + 1:line_end].strip() == "" or text[o + 1:line_end].lstrip().startswith("//"):
            # The brace ends its line (a comment may follow it): the site takes the next line.
            text = text[:line_end + 1] + indent + "  " + stmt + "\n" + text[line_end + 1:]
        else:
            failed.append((o, start))
    return text, failed


def layer_of(rel):
    return LAYERS[rel.split("/")[0]]


def unit_number(rel, text, used_by_layer):
    """The unit's number: the one most of its sites carry, else the next free one of its
    folder."""
    lay = layer_of(rel)
    units = collections.Counter(int(m.group(1)) // 1000 % 100 for m in SITE.finditer(text)
                                if int(m.group(1)) // 100000 == lay)
    if units:
        return units.most_common(1)[0][0]
    n = max(used_by_layer.get(lay, {0})) + 1
    used_by_layer.setdefault(lay, set()).add(n)
    return n


def all_ids():
    ids = {}
    for rel in unit_files():
        for line_no, line in enumerate(open(os.path.join(ROOT, rel)), 1):
            for m in SITE.finditer(line):
                ids.setdefault(int(m.group(1)), []).append("%s:%d" % (rel, line_no))
    return ids


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    ap.add_argument("mode", choices=["check", "add"])
    ap.add_argument("files", nargs="*")
    ap.add_argument("-p", dest="build", default=os.path.join(ROOT, "build-asan"))
    ap.add_argument("--renumber", action="store_true")
    ap.add_argument("-j", type=int, default=3)
    a = ap.parse_intermixed_args()
    files = [os.path.relpath(os.path.abspath(f), ROOT) for f in a.files] or unit_files()
    files = [f for f in files if f in set(unit_files())]
    with ThreadPoolExecutor(a.j) as pool:
        found = dict(zip(files, pool.map(lambda f: bodies(a.build, f), files)))

    if a.mode == "check":
        bad = 0
        for rel in files:
            text = open(os.path.join(ROOT, rel)).read()
            for o, _ in missing(text, found[rel]):
                print("%s:%d: routine without a site" % (rel, text.count("\n", 0, o) + 1))
                bad += 1
            base = layer_of(rel) * 100000 + unit_number(rel, text, {}) * 1000
            for m in SITE.finditer(text):
                if int(m.group(1)) // 1000 != base // 1000:
                    print("%s:%d: id %s is not of the unit's numbers %d..." %
                          (rel, text.count("\n", 0, m.start()) + 1, m.group(1), base // 1000))
                    bad += 1
        for site_id, where in sorted(all_ids().items()):
            if len(where) > 1:
                print("id %d used %d times: %s" % (site_id, len(where), ", ".join(where)))
                bad += 1
        return 1 if bad else 0

    used = {}
    order = unit_files()
    for rel in order:
        text = open(os.path.join(ROOT, rel)).read()
        for m in SITE.finditer(text):
            v = int(m.group(1))
            if v // 100000 == layer_of(rel) and not a.renumber:
                used.setdefault(layer_of(rel), set()).add(v // 1000 % 100)
    for rel in files:
        path = os.path.join(ROOT, rel)
        text = original = open(path).read()
        todo = missing(text, found[rel])
        if a.renumber:
            unit = order.index(rel) + 1 - sum(1 for f in order[: order.index(rel)]
                                                if layer_of(f) != layer_of(rel))
            text, failed = insert_sites(text, todo, [999999] * len(todo))
            count = [0]

            def renum(m):
                count[0] += 1
                return "Set_Err_Site(%d);" % (layer_of(rel) * 100000 + unit * 1000 + count[0])

            text = SITE.sub(renum, text)
            top = 0
            if count[0] > 999:
                sys.exit("%s: more than 999 sites" % rel)
        else:
            # New sites, and sites of another unit's numbers (code moved in), take the next
            # numbers of the unit.
            unit = unit_number(rel, text, used)
            base = layer_of(rel) * 100000 + unit * 1000
            text, failed = insert_sites(text, todo, [999999] * len(todo))
            top = max([int(m.group(1)) for m in SITE.finditer(text)
                       if int(m.group(1)) // 1000 == base // 1000] or [base])
            count = [top]

            def fresh(m):
                if int(m.group(1)) // 1000 == base // 1000:
                    return m.group(0)
                count[0] += 1
                return "Set_Err_Site(%d);" % count[0]

            text = SITE.sub(fresh, text)
            if count[0] - base > 999:
                sys.exit("%s: more than 999 sites" % rel)
            if count[0] == top and not failed:
                continue
        open(path, "w").write(text)
        print("%s: %d added or renumbered" % (rel, count[0] - top if not a.renumber else len(todo)))
        for o, _ in failed:
            print("%s:%d: place the site by hand" % (rel, original.count("\n", 0, o) + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
