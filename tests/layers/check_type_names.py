#!/usr/bin/env python3
"""Fails when one name names two types in one namespace of one program.

Two classes of one name in a namespace with external linkage break the
one-definition rule: the linker keeps one copy of the code instantiated for
both (a std::vector<Name> of each), sized for one of them, and the other
writes past its blocks. The compiler sees one definition per translation unit
and says nothing, so this check reads the sources: every class, struct,
union, enum and type alias defined at namespace scope (nested ones and those
of unnamed namespaces are private to their owner), keyed by the namespace
path, must have one definition among the sources linked into one program.

    check_type_names.py SOURCE_ROOT
"""
import os
import re
import sys
from collections import defaultdict

LIBRARY_FOLDERS = ["core", "model", "restraints", "structure", "coords", "analysis", "star", "Kernwell", "interpreter"]
SOURCE_SUFFIXES = (".h", ".cpp")

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\S")


def strip_text(text):
    """The source without comments, literals and preprocessor lines; line
    ends kept so that token lines stay true."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A directive runs to the end of its line (and its continuations).
            while i < n and text[i] != "\n":
                i += 2 if text[i] == "\\" and i + 1 < n else 1
            continue
        if c == "\n":
            out.append("\n")
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(' "" ' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)  # a digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(' "" ')
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def tokens(text):
    line = 1
    for chunk in re.split(r"(\n)", text):
        if chunk == "\n":
            line += 1
            continue
        for m in TOKEN.finditer(chunk):
            yield m.group(0), line


def type_definitions(path):
    """(namespace path, name, line) of every type defined at namespace scope."""
    with open(path, encoding="utf-8", errors="replace") as f:
        toks = list(tokens(strip_text(f.read())))
    found = []
    scopes = []  # ("ns", name or None) or ("other",)
    pending = None  # what the next "{" opens
    i = 0

    def at_namespace_scope():
        return all(s[0] == "ns" for s in scopes)

    def named():
        if any(s[1] is None for s in scopes):
            return None  # an unnamed namespace: private to its file
        return "::".join(s[1] for s in scopes if s[1])

    while i < len(toks):
        t, line = toks[i]
        if t == "{":
            scopes.append(pending or ("other",))
            pending = None
        elif t == "}":
            if scopes:
                scopes.pop()
        elif t == ";":
            pending = None
        elif t == "namespace" and at_namespace_scope():
            j, parts = i + 1, []
            while j < len(toks) and toks[j][0] not in ("{", "=", ";"):
                if toks[j][0] != "::" and toks[j][0] != "inline":
                    parts.append(toks[j][0])
                j += 1
            if j < len(toks) and toks[j][0] == "{":
                pending = ("ns", "::".join(parts) if parts else None)
                # Nested namespaces opened at once count as one scope.
                i = j - 1
        elif t == "extern" and i + 2 < len(toks) and toks[i + 1][0] == '""' and toks[i + 2][0] == "{":
            pending = ("ns", "")
            i += 1
        elif t in ("class", "struct", "union", "enum") and at_namespace_scope():
            j = i + 1
            if t == "enum" and j < len(toks) and toks[j][0] in ("class", "struct"):
                j += 1
            while j < len(toks) and toks[j][0] in ("alignas", "[", "("):
                j = skip_group(toks, j + 1) if toks[j][0] != "alignas" else j + 1
            if j + 1 < len(toks) and re.match(r"[A-Za-z_]", toks[j][0]):
                name, after = toks[j][0], toks[j + 1][0]
                if after == "final" and j + 2 < len(toks):
                    after = toks[j + 2][0]
                if after in ("{", ":") and not preceded_by_template_list(toks, i):
                    space = named()
                    if space is not None:
                        found.append((space, name, line))
                    pending = ("other",)
                    i = j
        elif t == "using" and at_namespace_scope() and i + 2 < len(toks) and toks[i + 2][0] == "=":
            space = named()
            if space is not None and toks[i + 1][0] != "namespace":
                found.append((space, toks[i + 1][0], line))
        elif t == "typedef" and at_namespace_scope():
            j = i + 1
            words = []
            while j < len(toks) and toks[j][0] != ";":
                if toks[j][0] == "{":
                    break  # typedef struct {...} Name; is rare enough here
                words.append(toks[j][0])
                j += 1
            names = [w for w in words if re.match(r"[A-Za-z_]\w*$", w)]
            if "(" in words and "*" in words:
                star = words.index("*")
                names = [w for w in words[star + 1:] if re.match(r"[A-Za-z_]\w*$", w)][:1]
            space = named()
            if names and space is not None:
                found.append((space, names[-1], line))
        i += 1
    return found


def skip_group(toks, j):
    depth = 1
    while j < len(toks) and depth:
        if toks[j][0] in "([":
            depth += 1
        elif toks[j][0] in ")]":
            depth -= 1
        j += 1
    return j


def preceded_by_template_list(toks, i):
    """True for `class T` inside template<...>: an open "<" before it on the
    same statement."""
    depth = 0
    j = i - 1
    while j >= 0 and toks[j][0] not in (";", "{", "}"):
        if toks[j][0] == ">":
            depth += 1
        elif toks[j][0] == "<":
            if depth == 0:
                return True
            depth -= 1
        j -= 1
    return False


def sources(root, folder, exclude=()):
    top = os.path.join(root, folder)
    for here, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if os.path.join(here, d) not in exclude)
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(here, name)


def library_sources(root, skipped=()):
    """The sources (paths from the root) of the program's library folders,
    folder by folder, those in `skipped` left out."""
    for folder in LIBRARY_FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            relative = os.path.join(folder, name)
            if name.endswith(SOURCE_SUFFIXES) and relative not in skipped:
                yield relative


def programs(root):
    """The groups of sources linked into one program, by name."""
    library = [p for folder in LIBRARY_FOLDERS for p in sources(root, folder)]
    tests = os.path.join(root, "tests")
    support = list(sources(root, "tests/support"))
    unit = [p for p in sources(root, "tests", exclude={os.path.join(tests, d) for d in ("e2e", "tools", "support")})]
    groups = {"quillon": library, "unit tests": library + support + unit,
              "end-to-end tests": library + support + list(sources(root, "tests/e2e"))}
    for folder in ("bench", "fuzz"):
        shared = [p for p in sources(root, folder) if p.endswith(".h")]
        for p in sources(root, folder):
            if p.endswith(".cpp"):
                groups[os.path.relpath(p, root)] = library + shared + [p]
    return groups


def main():
    root = sys.argv[1]
    definitions = {}
    clashes = set()
    for program, paths in programs(root).items():
        seen = defaultdict(list)
        for path in paths:
            if path not in definitions:
                definitions[path] = type_definitions(path)
            for space, name, line in definitions[path]:
                seen[(space, name)].append(f"{os.path.relpath(path, root)}:{line}")
        for (space, name), places in seen.items():
            if len(places) > 1:
                clashes.add((f"{space}::{name}" if space else name, tuple(places)))
    for name, places in sorted(clashes):
        print(f"{name} is defined {len(places)} times in one program: {', '.join(places)}")
    found = sum(len(d) for d in definitions.values())
    print(f"{found} types at namespace scope in {len(definitions)} files, {len(clashes)} names defined twice")
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
