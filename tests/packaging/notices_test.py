#!/usr/bin/env python3
"""Checks that every work of others compiled into or linked into the programs
has its notice in a package.

What the programs carry is read from the build itself: the targets each
program is made of (as the configure lists them, from the targets' links),
the compiler's dependency files of those targets (every source and header compiled, our generated sources naming
the files they were made from) and the programs' link lines run again with
the linker's --trace (every object and library linked, the toolchain's own
included). Each file is traced to where it came from: our source and build
folders, a Debian source tree the build fetched (its debian/changelog names
it), or an installed Debian package (dpkg's file lists) and its source
package. Every source package compiled or linked in statically must be named
by a work in the notices ("Built-From: ... source package NAME"), except the
compiler's runtime and the C library, whose licences ask no notice of the
programs built with them; a library linked dynamically is a dependency, not a
part. For a fetched source tree, the paragraph of its debian/copyright that
covers each file compiled must be carried, holders and licence alike.

  notices_test.py BUILD SOURCE deb|zip NOTICES PARTS PROGRAM...
      NOTICES: the copyright file (deb), or the folder holding LICENSE.txt and
      LICENSES/ (zip); PARTS: packaging/program-parts.txt of the build
"""

import fnmatch
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging"))
import notices as dep5  # noqa: E402  (the reader of the machine-readable form)

# The compiler's runtime and the C library: GCC's runtime library exception
# and the C library's licence ask no notice of programs built with them.
TOOLCHAIN = {"gcc-12", "gcc-13", "gcc-14", "glibc", "linux", "gcc-mingw-w64", "gcc-defaults"}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def program_parts(listing):
    """PROGRAM -> [(TARGET, BUILD_FOLDER)] from the list the configure writes."""
    parts = {}
    with open(listing, encoding="utf-8") as f:
        for line in f:
            program, target, folder = line.split()
            parts.setdefault(program, []).append((target, folder))
    return parts


def depfile_paths(path, cwd):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read().replace("\\\n", " ")
    paths = []
    for rule in text.split("\n"):
        _, sep, deps = rule.partition(": ")
        if sep:
            paths += [os.path.normpath(os.path.join(cwd, p)) for p in shlex.split(deps.replace("\\ ", "\0"))]
    return [p.replace("\0", " ") for p in paths]


def compiled_files(target, folder):
    files = set()
    objects = os.path.join(folder, "CMakeFiles", target + ".dir")
    for depfile in glob.glob(os.path.join(objects, "**", "*.o*.d"), recursive=True):
        files.update(depfile_paths(depfile, folder))
    return files


def linked_files(target, folder):
    script = os.path.join(folder, "CMakeFiles", target + ".dir", "link.txt")
    with open(script, encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines() if " -o " in line]
    if not lines:
        raise SystemExit(f"{script}: no link command")
    words = shlex.split(lines[-1])
    with tempfile.TemporaryDirectory() as scratch:
        words[words.index("-o") + 1] = os.path.join(scratch, "program")
        run = subprocess.run(words + ["-Wl,--trace"], cwd=folder, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"linking {target} again failed:\n{run.stderr}")
    files = set()
    for line in run.stdout.splitlines():
        line = re.sub(r"^\S*ld(\.bfd)?: mode \S+$", "", line).strip()
        m = re.match(r"^\(?(.+?)\)?(\(.*\))?$", line)
        if line and m:
            files.add(os.path.normpath(os.path.join(folder, m.group(1))))
    return files


class Dpkg:
    """Which installed Debian package holds a file, and its source package."""

    def __init__(self):
        self.owner = {}
        for listing in glob.glob("/var/lib/dpkg/info/*.list"):
            package = os.path.basename(listing)[:-5].split(":")[0]
            with open(listing, encoding="utf-8", errors="replace") as f:
                for line in f:
                    self.owner.setdefault(line.rstrip("\n"), package)
        out = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${source:Package}\n"],
                             check=True, capture_output=True, text=True).stdout
        self.source = dict(line.split() for line in out.splitlines() if len(line.split()) == 2)

    def package_of(self, path):
        candidates = [path, os.path.realpath(path)]
        for p in list(candidates):
            if p.startswith("/usr/"):
                candidates.append(p[4:])
            else:
                candidates.append("/usr" + p)
        for p in candidates:
            if p in self.owner:
                return self.owner[p]
        return None


def tree_of(path, stop):
    """The fetched Debian source tree that holds PATH, if any."""
    folder = os.path.dirname(path)
    while folder not in ("/", "") and folder not in stop:
        if os.path.isfile(os.path.join(folder, "debian", "changelog")) and \
                os.path.isfile(os.path.join(folder, "debian", "copyright")):
            return folder
        folder = os.path.dirname(folder)
    return None


def read_notices(kind, where):
    if kind == "deb":
        files = [where]
    else:
        files = sorted(glob.glob(os.path.join(where, "LICENSES", "*.txt")))
    found = []
    for name in files:
        with open(name, encoding="utf-8") as f:
            text = f.read().replace("\r\n", "\n")
        try:
            found += [(name, p) for p in dep5.paragraphs(text)]
        except ValueError as e:
            fail(f"{name} is not in the machine-readable form ({e})")
    return found


def governing(paragraphs, relative):
    """The paragraph of a debian/copyright that covers a file: the last whose
    Files patterns match it."""
    match = None
    for p in paragraphs:
        files = dep5.field(p, "Files")
        if files and any(fnmatch.fnmatchcase(relative, w) for w in files.split()):
            match = p
    return match


def main():
    if len(sys.argv) < 7:
        raise SystemExit(__doc__)
    build, source, kind, where, listing = (os.path.abspath(a) if i != 2 else a
                                           for i, a in enumerate(sys.argv[1:6]))
    programs = sys.argv[6:]
    parts_of = program_parts(listing)
    dpkg = Dpkg()

    # Every file that went into the programs, and where it came from.
    parts = {}         # source package -> files of it compiled or linked in
    dynamic = {}       # source package -> its shared libraries linked
    trees = {}         # source package -> (tree, files of the tree)
    unknown = set()
    files = set()
    for program in programs:
        if program not in parts_of:
            raise SystemExit(f"{listing} does not list {program}")
        for target, folder in parts_of[program]:
            files |= compiled_files(target, folder)
        files |= linked_files(program, parts_of[program][0][1])
    # Sources the build writes itself name what they were made from.
    for path in [p for p in files if p.startswith(build + os.sep) and os.path.isfile(p)]:
        with open(path, encoding="utf-8", errors="replace") as f:
            m = re.search(r"Generated from (/\S+)", f.read(400))
        if m:
            made = m.group(1)
            files |= {os.path.join(made, f) for f in os.listdir(made)} if os.path.isdir(made) else {made}

    stop = {source, build}
    for path in sorted(files):
        tree = tree_of(path, stop)
        if tree:
            package, _ = dep5.source_of_tree(tree)
            trees.setdefault(package, (tree, set()))[1].add(os.path.relpath(path, tree))
            parts.setdefault(package, set()).add(path)
            continue
        if path.startswith((source + os.sep, build + os.sep)):
            continue
        owner = dpkg.package_of(path)
        if owner is None:
            unknown.add(path)
            continue
        package = dpkg.source.get(owner, owner)
        if re.search(r"\.so(\.[0-9.]+)?$", path) and os.path.isfile(path) and not path.endswith("libc.so"):
            dynamic.setdefault(package, set()).add(path)
        parts.setdefault(package, set()).add(path)
    for path in sorted(unknown):
        fail(f"{path} went into the programs, but no Debian package holds it")

    # Packages whose shared library is linked: their headers are its interface.
    needed = {p: f for p, f in parts.items() if p not in TOOLCHAIN and p not in dynamic}

    found = read_notices(kind, where)
    named = {}
    for name, p in found:
        built = dep5.field(p, "Built-From")
        if built:
            m = re.search(r"source package (\S+)", built)
            if m:
                named[m.group(1)] = name
    for package, paths in sorted(needed.items()):
        if package not in named:
            example = sorted(paths)[0]
            fail(f"{package} is built into the programs ({len(paths)} files, such as {example}) "
                 f"but has no notice in the {kind} package")

    # Every short name of a licence has its text, in its paragraph or on its own.
    texts = {dep5.field(p, "License").split("\n", 1)[0].strip() for _, p in found
             if dep5.field(p, "Files") is None and dep5.field(p, "License")}
    carried = {}
    for name, p in found:
        files_field = dep5.field(p, "Files")
        licence = dep5.field(p, "License")
        if files_field is None:
            continue
        if licence is None or dep5.field(p, "Copyright") is None:
            fail(f"{name}: Files: {files_field.split()[0]} lacks its Copyright or License")
            continue
        first, _, inline = licence.partition("\n")
        if not inline.strip():
            for short in dep5.licence_names(first):
                if short not in texts:
                    fail(f"{name}: licence {short} of {files_field.split()[0]} has no text")
        for w in files_field.split():
            carried[w] = p

    # The paragraphs of the fetched trees that cover the files compiled.
    for package, (tree, relatives) in sorted(trees.items()):
        if package not in named:
            continue
        with open(os.path.join(tree, "debian", "copyright"), encoding="utf-8") as f:
            theirs = dep5.paragraphs(f.read())[1:]
        prefix = next(dep5.field(p, "Files").split()[0].split("/")[0] for n, p in found
                      if re.search(rf"source package {re.escape(package)}\b", dep5.field(p, "Built-From") or ""))
        for relative in sorted(relatives):
            p = governing(theirs, relative)
            if p is None:
                fail(f"{package}: no paragraph of its debian/copyright covers {relative}")
                continue
            pattern = dep5.field(p, "Files").split()[0]
            ours = carried.get(f"{prefix}/{pattern}")
            if ours is None:
                fail(f"{package}: {relative} is compiled, but the notices lack its paragraph (Files: {pattern})")
            elif " ".join(dep5.field(ours, "Copyright").split()) != " ".join(dep5.field(p, "Copyright").split()):
                fail(f"{package}: the holders of {relative} differ from its debian/copyright")

    print(f"{kind} package, {', '.join(programs)}: {len(files)} files compiled or linked in")
    for package in sorted(needed):
        print(f"  work {package}: {len(needed[package])} files, notice in {os.path.basename(named.get(package, 'NONE'))}")
    for package in sorted(dynamic):
        print(f"  dependency {package}: {' '.join(sorted(os.path.basename(f) for f in dynamic[package]))}")
    for package in sorted(p for p in parts if p in TOOLCHAIN):
        print(f"  toolchain {package}: {len(parts[package])} files")
    if failures:
        print(f"{len(failures)} failures", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
