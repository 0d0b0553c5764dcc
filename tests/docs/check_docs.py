#!/usr/bin/python3
"""Checks that the names a document gives in backticks exist in the tree, so
that the developers' documents stay true as the code moves.

usage: check_docs.py ROOT DOC [DOC ...]

In each DOC (a path relative to ROOT), every code span is checked:
  - a path with a slash (model/formats.h, tests/py/test_*.py, fuzz/) must
    name at least one file or folder of ROOT;
  - a function, written with its parentheses (FindCommand(),
    PdbReader::readFile()), must occur with its parenthesis in the sources
    (a member as Owner::name( or in a source that defines the type);
  - any other single word with a capital letter past its first (MODELS,
    ScopedKeyModel, OrvelPATH) must occur as a word in the sources.
Exit status 0 when every name is found, 1 otherwise."""

import glob
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".cmake", ".txt", ".sh")
SKIPPED_FOLDERS = {"lib", "data", "regressions", ".git"}

PATH = re.compile(r"^[\w.*-]+(/[\w.*-]*)+$")
FUNCTION = re.compile(r"^(?:(\w+)::)?(~?\w+)\(\)$")
WORD = re.compile(r"^[A-Za-z_]\w*$")


def code_spans(text):
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return re.findall(r"`([^`\n]+)`", text)


def read_sources(root):
    sources = {}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [d for d in subfolders
                         if d not in SKIPPED_FOLDERS and not d.startswith("build")]
        for name in files:
            if name.endswith(SOURCE_SUFFIXES) or name == "run":
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    sources[path] = f.read()
    return sources


def path_exists(root, span):
    return bool(glob.glob(os.path.join(root, span.rstrip("/"))))


def function_exists(sources, owner, name):
    call = re.compile(r"\b%s\s*\(" % re.escape(name))
    if owner is None:
        return any(call.search(text) for text in sources.values())
    qualified = re.compile(r"\b%s::%s\s*\(" % (re.escape(owner), re.escape(name)))
    owner_type = re.compile(r"\b(class|struct)\s+%s\b" % re.escape(owner))
    return any(qualified.search(text) or (owner_type.search(text) and call.search(text))
               for text in sources.values())


def word_exists(sources, word):
    pattern = re.compile(r"\b%s\b" % re.escape(word))
    return any(pattern.search(text) for text in sources.values())


def missing_names(root, doc, sources):
    with open(os.path.join(root, doc), encoding="utf-8") as f:
        spans = code_spans(f.read())
    missing = []
    for span in spans:
        span = span.strip()
        function = FUNCTION.match(span)
        if PATH.match(span):
            if not path_exists(root, span):
                missing.append("path " + span)
        elif function:
            if not function_exists(sources, function.group(1), function.group(2)):
                missing.append("function " + span)
        elif WORD.match(span) and re.search(r"[A-Z]", span[1:]):
            if not word_exists(sources, span):
                missing.append("name " + span)
    return missing


def main(argv):
    if len(argv) < 3:
        print(__doc__.split("\n\n")[1])
        return 2
    root = argv[1]
    sources = read_sources(root)
    failed = False
    for doc in argv[2:]:
        for name in missing_names(root, doc, sources):
            print("%s: %s does not exist in the tree" % (doc, name))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
