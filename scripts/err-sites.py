#!/usr/bin/env python3
"""Keeps the call-site trace in step with the code.

Every routine of the game's own units opens with Set_Err_Site(Id), so that the error log names
where an error happened. The units are the sources, headers and .inc files of core/, render/,
sound/, world/, game/, windows/ and editions/; a unit's header shares its source's numbers
(Level_u.h and Level_u.cpp), and an .inc file is read in the source that includes it. An id is
six digits, L FF RRR: the folder (1 core, 2 render, 3 sound, 4 world, 5 game, 6 windows,
7 editions), the unit's number in its folder and the routine's number in its unit. Ids are
unique across the code base, so a logged id is found with grep.

Only these kinds of routine carry no site; every other one, an empty one too, opens with its own:
- routines whose body is one expression or one return (accessors, forwarding and one-line
  helpers, such as the figure arithmetic's rounding test and gravity's additions: no step of
  theirs is told apart from their caller's, which has its site);
- the trace and its error handler themselves (Set_Err_Site, Handle_Runtime_Error,
  Write_Error_Log, Reset_Trace_For_Tests, Hook_Errors_To_App, Unhook_Errors) and main;
- destructors, which run while an error unwinds and would hide where it happened;
- constexpr and defaulted routines, and lambdas;
- the renderer's drawing, state and camera routines (MDX_Batches.cpp, MDX_Camera.cpp,
  MDX_Primitives.cpp, MDX_States.cpp and the batch vertex writer Put_Textured_Vertex), its
  buffer registry (TMDX_All_Resources, TMDX_Resource, TMDX_VertexBuffer, TMDX_IndexBuffer)
  and the font's glyph batch (TGlyph_Quads);
- the float spin edit (TFSpinEdit);
- the lane bodies of the figures' spring pass (world/Vuxter_Arith_Pass.inc, which
  Vuxter_Arith.cpp includes once per vector width), which run per spring;
- all of platform/: it stands where the operating system and its libraries stood (windows and
  forms, the graphics and sound devices, files, clock, joystick, web requests, settings files),
  whose routines record no site either, and it lies below core/, which holds the trace, so it
  cannot reach it (includes run downwards, scripts/check-layers.sh); what fails there reaches
  the game's routine that called it, which has its site. The check does not read platform/, nor
  tools/, tests/, bench/ and fuzz/, which are not the game.
The small routines a figure step calls per point or per segment tested (the grid's segment
query and its cell and water lookups, the segment crossing, the figures' ray and touch queries,
the tick's bit and turn helpers, gravity and drag, and the tick's arithmetic in Vuxter_Arith.cpp:
the spring pass, the force hold, the impulse easing and the point angles) keep theirs: a site is
a few stores.

  err-sites.py check [-p BUILD] [-j N]     lists routines without a site, ids outside their unit's
                                           numbers and ids used twice; ./test.sh runs it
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
    "world/Vuxter_Arith_Pass.inc",
}
SKIP_NAMES = [
    "Set_Err_Site", "Handle_Runtime_Error", "Write_Error_Log", "Reset_Trace_For_Tests",
    "Hook_Errors_To_App", "Unhook_Errors", "main",
    "Put_Textured_Vertex",  # the renderer's batches, a vertex at a time
]
SKIP_CLASSES = ["TFSpinEdit", "TGlyph_Quads", "TMDX_All_Resources", "TMDX_Resource", "TMDX_VertexBuffer",
                "TMDX_IndexBuffer"]
SITE = re.compile(r"Set_Err_Site\((\d+)\);")

MATCHER = (
    'functionDecl(isDefinition(), %s, '
    'hasBody(compoundStmt().bind("body")), '
    'unless(cxxMethodDecl(ofClass(isLambda()))), unless(cxxDestructorDecl()), '
    'unless(isConstexpr()), unless(isDefaulted()), '
    'unless(hasBody(compoundStmt(statementCountIs(1), has(stmt(anyOf(returnStmt(), expr())))))), '
    'unless(hasAnyName(' + ", ".join('"%s"' % N for N in SKIP_NAMES) + ')), '
    'unless(cxxMethodDecl(ofClass(hasAnyName(' + ", ".join('"%s"' % N for N in SKIP_CLASSES)
    + ')))))'
)


def unit_files():
    """The files of the game's own units, in order: per folder, by name (a unit's header, its
    source and its .inc files side by side)."""
    out = []
    for folder in LAYERS:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            rel = folder + "/" + name
            if name.endswith((".cpp", ".h", ".inc")) and rel not in SKIP_FILES:
                out.append(rel)
    return out


def unit_of(rel):
    """A unit: its header and its source (Level_u.h and Level_u.cpp), and any .inc file."""
    return os.path.splitext(rel)[0]


def includer(rel):
    """The source that includes an .inc file (an .inc does not compile on its own)."""
    for other in unit_files():
        if other.endswith(".cpp") and re.search(r'#include\s+"%s"' % re.escape(rel),
                                                open(os.path.join(ROOT, other)).read()):
            return other
    sys.exit("%s: no source includes it" % rel)


def bodies(build, rel):
    """(opening brace, start of the routine) offsets of the routine bodies of a file, in order.
    A source or header is parsed on its own (a header with the flags of its neighbours); an .inc
    file in the source that includes it."""
    path = os.path.join(ROOT, rel)
    if rel.endswith(".inc"):
        where = 'isExpansionInFileMatching("^%s$")' % re.sub(r"([.+])", r"[\1]", path)
        query = includer(rel)
    else:
        where, query = "isExpansionInMainFile()", rel
    # Warnings are the compiler's business here, not clang's (the test builds make them errors).
    cmd = ["clang-query", "-p", build, "--extra-arg=-Wno-error", os.path.join(ROOT, query), "-c", "set output diag",
           "-c", "m " + MATCHER % where]
    res = subprocess.run(cmd, capture_output=True, text=True)
    pat = re.compile(r"^(.*?):(\d+):(\d+): note: \"(body|root)\" binds here$")
    places, body = set(), None
    for line in res.stdout.splitlines():
        m = pat.match(line)
        if not m or os.path.abspath(m.group(1)) != path:
            continue
        where = (int(m.group(2)), int(m.group(3)))
        if m.group(4) == "body":
            body = where
        elif body:
            places.add((body, where))
            body = None
    if res.returncode != 0 or re.search(r"\berror:", res.stderr):
        sys.exit("clang-query failed on %s:\n%s" % (rel, res.stderr[-2000:]))
    text = open(path).read()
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


def units_of(files):
    """The units the files belong to, each with every file of it, in the order of unit_files."""
    wanted = {unit_of(f) for f in files}
    units = collections.OrderedDict()
    for rel in unit_files():
        if unit_of(rel) in wanted:
            units.setdefault(unit_of(rel), []).append(rel)
    return units


def read(rel):
    return open(os.path.join(ROOT, rel)).read()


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
    # A unit's sites are numbered across its files, so every file of a unit named is taken.
    units = units_of(files)
    files = [f for fs in units.values() for f in fs]
    with ThreadPoolExecutor(a.j) as pool:
        found = dict(zip(files, pool.map(lambda f: bodies(a.build, f), files)))

    if a.mode == "check":
        bad = 0
        for unit, unit_fs in units.items():
            texts = {rel: read(rel) for rel in unit_fs}
            base = layer_of(unit) * 100000 + unit_number(unit, "".join(texts.values()), {}) * 1000
            for rel, text in texts.items():
                for o, _ in missing(text, found[rel]):
                    print("%s:%d: routine without a site" % (rel, text.count("\n", 0, o) + 1))
                    bad += 1
                for m in SITE.finditer(text):
                    if int(m.group(1)) // 1000 != base // 1000:
                        print("%s:%d: id %s is not of the unit's numbers %d..." %
                              (rel, text.count("\n", 0, m.start()) + 1, m.group(1), base // 1000))
                        bad += 1
        for site_id, where in sorted(all_ids().items()):
            if len(where) > 1:
                print("id %d used %d times: %s" % (site_id, len(where), ", ".join(where)))
                bad += 1
        if bad:
            print("err-sites: FAILED, %d faults" % bad)
            return 1
        print("err-sites: every routine of %d files has its site or is of a kind named, every id "
              "is unique" % len(files))
        return 0

    used = {}
    # Renumbering numbers the units in order: per folder those with a source by name, then
    # those of a header alone.
    all_units = units_of(unit_files())
    order = sorted(all_units, key=lambda u: (layer_of(u), not any(f.endswith(".cpp")
                                                                  for f in all_units[u]), u))
    for rel in unit_files():
        for m in SITE.finditer(read(rel)):
            v = int(m.group(1))
            if v // 100000 == layer_of(rel) and not a.renumber:
                used.setdefault(layer_of(rel), set()).add(v // 1000 % 100)
    for unit, unit_fs in units.items():
        originals = {rel: read(rel) for rel in unit_fs}
        texts = dict(originals)
        failed = {}
        for rel in unit_fs:
            texts[rel], failed[rel] = insert_sites(texts[rel], missing(texts[rel], found[rel]),
                                                   [999999] * len(found[rel]))
        if a.renumber:
            number = order.index(unit) + 1 - sum(1 for u in order[: order.index(unit)]
                                                 if layer_of(u) != layer_of(unit))
            base = top = layer_of(unit) * 100000 + number * 1000
            keep = lambda v: False
        else:
            # New sites, and sites of another unit's numbers (code moved in), take the next
            # numbers of the unit.
            base = layer_of(unit) * 100000 + unit_number(unit, "".join(texts.values()), used) * 1000
            top = max([int(m.group(1)) for t in texts.values() for m in SITE.finditer(t)
                       if int(m.group(1)) // 1000 == base // 1000] or [base])
            keep = lambda v: v // 1000 == base // 1000
        count = [top]

        def fresh(m):
            if keep(int(m.group(1))):
                return m.group(0)
            count[0] += 1
            return "Set_Err_Site(%d);" % count[0]

        for rel in unit_fs:
            before = count[0]
            text = SITE.sub(fresh, texts[rel])
            if count[0] - base > 999:
                sys.exit("%s: more than 999 sites" % unit)
            if text != originals[rel]:
                open(os.path.join(ROOT, rel), "w").write(text)
                print("%s: %d added or renumbered" % (rel, count[0] - before))
            for o, _ in failed[rel]:
                print("%s:%d: place the site by hand" % (rel, originals[rel].count("\n", 0, o) + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
