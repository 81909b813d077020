#!/usr/bin/env python3
"""Checks that the libraries of src/ include only what the architecture allows them.

The table is src/libraries.json: for each library its files and the libraries (or single headers) it
may include. Fails, naming the file and line, on
  - an #include of a header of src/ from another library that the including library may not use;
  - a source file of src/ that no row of the table owns (a new folder needs its row);
  - a table in docs/architecture.md whose rows or "may use" column differ from src/libraries.json.

Usage: scripts/check-includes.py [SOURCE-TREE]   (default: the tree this script is in)
"""

import fnmatch
import json
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".cpp", ".h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


class Library:
    def __init__(self, row):
        self.target = row["library"]
        self.name = row["name"]
        self.patterns = [pattern.split("/") for pattern in row["files"]]
        self.may_include = row["may_include"]

    def owns(self, parts):
        return any(
            len(pattern) == len(parts) and all(fnmatch.fnmatchcase(p, q) for p, q in zip(parts, pattern))
            for pattern in self.patterns
        )


def owner(libraries, relative):
    parts = relative.split("/")
    return next((library for library in libraries if library.owns(parts)), None)


def load_table(tree):
    table = json.loads((tree / "src" / "libraries.json").read_text(encoding="utf-8"))
    libraries = [Library(row) for row in table["libraries"]]
    names = {library.name for library in libraries}
    problems = []
    for library in libraries:
        for allowed in library.may_include:
            if "/" in allowed:
                if not (tree / "src" / allowed).is_file():
                    problems.append(f"src/libraries.json: {library.target} may include {allowed}, which does not exist")
            elif allowed not in names:
                problems.append(f"src/libraries.json: {library.target} may include {allowed}, which is no row's name")
    return libraries, problems


def allowed(library, target_library, header):
    return target_library is library or target_library.name in library.may_include or header in library.may_include


def check_sources(tree, libraries):
    src = tree / "src"
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        library = owner(libraries, relative)
        if library is None:
            problems.append(f"src/{relative}: no row of src/libraries.json owns this file")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, name = match.group(1) == '"', match.group(2)
            candidates = [src / name] + ([path.parent / name] if quoted else [])
            header = next((c.resolve() for c in candidates if c.is_file()), None)
            if header is None or src.resolve() not in header.parents:
                continue  # not a header of src/: Qt, the C++ library, a generated header
            header_relative = header.relative_to(src.resolve()).as_posix()
            target_library = owner(libraries, header_relative)
            if target_library is None:
                continue  # reported as a file without a row
            if not allowed(library, target_library, header_relative):
                problems.append(
                    f"src/{relative}:{number}: includes {header_relative} of {target_library.target}, which "
                    f"{library.target} may not use (src/libraries.json)"
                )
    return problems


def table_rows(text):
    """The rows of the table of libraries in docs/architecture.md: {first column: "may use" column}."""
    rows = {}
    columns = None
    for line in text.splitlines():
        if not line.startswith("|"):
            columns = None
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if columns is None:
            columns = cells
            continue
        if "may use" not in columns or set("".join(cells)) <= set("-: "):
            continue
        name = re.match(r"`([^`]+)`", cells[0])
        rows[name.group(1) if name else cells[0]] = cells[columns.index("may use")]
    return rows


def named_in(text, library):
    return re.search(rf"(?<![\w/.-])(?:orvane_)?{re.escape(library.name)}(?![\w/-])", text) is not None


def check_documentation(tree, libraries):
    document = "docs/architecture.md"
    rows = table_rows((tree / document).read_text(encoding="utf-8"))
    if not rows:
        return [f"{document}: no table with a \"may use\" column"]
    problems = []
    by_target = {library.target: library for library in libraries}
    for target in rows:
        if target not in by_target:
            problems.append(f"{document}: the table has a row {target} that src/libraries.json does not have")
    for library in libraries:
        if library.target not in rows:
            problems.append(f"{document}: the table has no row {library.target} (src/libraries.json has one)")
            continue
        expected = set()
        for entry in library.may_include:
            used = owner(libraries, entry) if "/" in entry else next(l for l in libraries if l.name == entry)
            if used is not None and used is not library:
                expected.add(used.name)
        named = {other.name for other in libraries if other is not library and named_in(rows[library.target], other)}
        if named != expected:
            problems.append(
                f"{document}: the row {library.target} may use {', '.join(sorted(named)) or 'nothing of src/'}, "
                f"src/libraries.json says {', '.join(sorted(expected)) or 'nothing of src/'}"
            )
    return problems


def main():
    tree = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    libraries, problems = load_table(tree)
    problems += check_sources(tree, libraries)
    problems += check_documentation(tree, libraries)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print("check-includes.py: an include or the table breaks the libraries' order", file=sys.stderr)
        return 1
    print(f"check-includes.py: the includes of src/ keep to src/libraries.json ({len(libraries)} libraries)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
