#!/usr/bin/env python3
"""Checks that every source and header of the project compiles on its own.

    tools/standalone-check.py BUILD_DIR [-j JOBS] [--only PATH_PART] [--changed-since REF]

The unity builds (release, asan) compile eight sources as one unit, so a
source that uses a name declared only in a header another source of its batch
includes compiles there and fails in the builds that compile each source on
its own (the fuzz preset, a debug build). This check runs clang (the fuzz
preset's compiler, so what only clang refuses is found too; the build's own
compiler when clang is not installed) with -fsyntax-only on each source of BUILD_DIR's compile_commands.json (the
members of each unity unit) and on a unit that includes only one header, with
the flags of that source's target (a header takes those of a source of its
own folder).

To stay cheap, the system and library headers (the C++ library, Qt, GoogleTest)
are parsed once per target: each target's flags precompile a header that
includes them, and every check of that target starts from it. So a file that
leans on another file for a standard or Qt header is not reported; a file that
leans on another for one of the project's own headers is.

With --changed-since REF only the files that differ from the commit REF
(committed or not) are checked, with every file that includes a changed header
directly or through other headers; CI checks what a commit changed this way
(HEAD~1: for a merge, all that the merged branch brought), as the whole
project costs about as much as the sanitizer build itself. A REF that git
does not know (a clone without history) checks nothing and says so.

Exits 1 naming every file that does not compile, with the compiler's first
lines of output.
"""
import argparse
import collections
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

# Headers every group's precompiled prefix holds: the C++ and C library.
STD_HEADERS = """algorithm any array atomic bitset cassert cctype cerrno cfloat charconv chrono
cinttypes climits clocale cmath compare concepts condition_variable cstdarg cstddef cstdint
cstdio cstdlib cstring ctime cwchar deque exception filesystem fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory
mutex new numbers numeric optional ostream queue random ratio regex set shared_mutex span
sstream stack stdexcept string string_view system_error thread tuple type_traits typeinfo
unordered_map unordered_set utility variant vector""".split()
# Library headers, by the definition that says a target uses the library.
LIBRARY_HEADERS = [
    ("QT_CORE_LIB", "QtCore"),
    ("QT_GUI_LIB", "QtGui"),
    ("QT_WIDGETS_LIB", "QtWidgets"),
    ("QT_PRINTSUPPORT_LIB", "QtPrintSupport"),
    ("QT_NETWORK_LIB", "QtNetwork"),
    ("QT_TESTLIB_LIB", "QtTest"),
    ("GTEST_HAS_PTHREAD", "gtest/gtest.h"),
    ("GTEST_HAS_PTHREAD", "gmock/gmock.h"),
]
SOURCE_EXTENSIONS = (".cpp", ".cc", ".cxx")
HEADER_EXTENSIONS = (".h", ".hpp")
# Options that change nothing a syntax check sees, and cost time.
DROPPED_PREFIXES = ("-fsanitize", "-O", "-g", "-fno-omit-frame-pointer", "-fno-sanitize-recover")


def group_flags(command, directory):
    """The compiler and the flags of one compile command, without its
    source, output and code-generation options."""
    args = shlex.split(command)
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        # -c names the source, -o the object.
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-MD", "-MMD") or a.startswith(DROPPED_PREFIXES):
            continue
        out.append(a)
    # ccache and other launchers come before the compiler.
    while out and os.path.basename(out[0]) in ("ccache", "sccache"):
        out.pop(0)
    return out


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def include_graph(source_dir, tracked):
    """Who includes whom: file -> the files whose include lines name it (the
    project includes its headers by their path from the top folder, or
    beside the includer)."""
    includers = collections.defaultdict(set)
    for rel in tracked:
        if not rel.endswith(SOURCE_EXTENSIONS + HEADER_EXTENSIONS):
            continue
        path = os.path.join(source_dir, rel)
        try:
            with open(path, errors="replace") as f:
                names = INCLUDE.findall(f.read())
        except OSError:
            continue
        for name in names:
            for candidate in (os.path.join(source_dir, name), os.path.join(os.path.dirname(path), name)):
                includers[os.path.normpath(candidate)].add(path)
    return includers


def changed_files(source_dir, ref, includers):
    """The files changed since `ref` and every file that includes one of
    them, directly or through other files; none when git does not know ref."""
    diff = subprocess.run(["git", "-C", source_dir, "diff", "--name-only", ref, "--"],
        capture_output=True, text=True)
    if diff.returncode != 0:
        print(f"standalone-check: {ref} is not known to git, so what changed is not known: nothing checked "
            "(tools/standalone-check.py BUILD_DIR checks everything)")
        return set()
    changed = {os.path.join(source_dir, p) for p in diff.stdout.split()}
    todo = list(changed)
    while todo:
        for includer in includers.get(todo.pop(), ()):
            if includer not in changed:
                changed.add(includer)
                todo.append(includer)
    return changed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--only", default="", help="check only files whose path holds this text")
    parser.add_argument("--changed-since", default="", help="check only what changed since this commit")
    parser.add_argument("--compiler", default=shutil.which("clang++") or "",
        help="the compiler (default clang++, which the fuzz preset uses, when installed; else the build's)")
    opts = parser.parse_args()

    build = os.path.abspath(opts.build_dir)
    source_dir = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)

    # source file -> (flags, directory); the first target that compiles it.
    sources = {}
    for entry in commands:
        flags = group_flags(entry["command"], entry["directory"])
        unit = entry["file"]
        members = [unit]
        if os.path.basename(unit).startswith("unity_"):
            with open(unit) as f:
                members = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        if opts.compiler:
            flags = [opts.compiler] + flags[1:]
        for m in members:
            m = os.path.normpath(m)
            if not m.startswith(source_dir + os.sep) or m.startswith(build + os.sep):
                continue
            if not m.endswith(SOURCE_EXTENSIONS):
                continue
            sources.setdefault(m, (tuple(flags), entry["directory"]))

    # Each header takes the flags of a source that includes it (of its own
    # folder when there is one), else of a source of its folder.
    by_folder = {}
    for path in sorted(sources):
        by_folder.setdefault(os.path.dirname(path), sources[path])
    tracked = subprocess.run(["git", "-C", source_dir, "ls-files"], capture_output=True, text=True, check=True)
    includers = include_graph(source_dir, tracked.stdout.split())
    headers = {}
    for rel in tracked.stdout.split():
        if not rel.endswith(HEADER_EXTENSIONS):
            continue
        path = os.path.join(source_dir, rel)
        users = sorted((os.path.dirname(u) != os.path.dirname(path), u) for u in includers.get(path, ()) if u in sources)
        if users:
            headers[path] = sources[users[0][1]]
            continue
        folder = os.path.dirname(path)
        while folder.startswith(source_dir) and folder not in by_folder:
            folder = os.path.dirname(folder)
        if folder in by_folder:
            headers[path] = by_folder[folder]

    files = sorted(sources) + sorted(headers)
    if opts.changed_since:
        changed = changed_files(source_dir, opts.changed_since, includers)
        files = [f for f in files if f in changed]
    if opts.only:
        files = [f for f in files if opts.only in f]
    owner = {**headers, **sources}

    work = os.path.join(build, "standalone-check")
    os.makedirs(work, exist_ok=True)

    # One precompiled prefix per set of flags that has a few files to check
    # (making one costs about four checks).
    groups = collections.OrderedDict()
    for f in files:
        groups.setdefault(owner[f], []).append(f)
    groups = collections.OrderedDict((k, v) for k, v in groups.items() if len(v) >= 6)
    prefixes = {}

    def make_prefix(key):
        flags, directory = key
        defines = " ".join(flags)
        name = hashlib.sha1(defines.encode()).hexdigest()[:12]
        header = os.path.join(work, f"prefix-{name}.h")
        text = "".join(f"#include <{h}>\n" for h in STD_HEADERS)
        text += "".join(f"#include <{h}>\n" for d, h in LIBRARY_HEADERS if f"-D{d}" in defines)
        with open(header, "w") as out:
            out.write(text)
        # clang reads a precompiled "-include X" from X.pch, GCC from X.gch.
        suffix = ".pch" if "clang" in os.path.basename(flags[0]) else ".gch"
        cmd = list(flags) + ["-x", "c++-header", header, "-o", header + suffix]
        r = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        return key, (header if r.returncode == 0 else None), r.stderr

    def check(path):
        flags, directory = owner[path]
        prefix = prefixes.get(owner[path])
        cmd = list(flags) + ["-fsyntax-only", "-Winvalid-pch"]
        if prefix:
            cmd += ["-include", prefix]
        if path.endswith(HEADER_EXTENSIONS):
            cmd += ["-x", "c++", "-"]
            text = f'#include "{path}"\n'
        else:
            cmd += [path]
            text = None
        r = subprocess.run(cmd, cwd=directory, input=text, capture_output=True, text=True)
        errors = r.returncode != 0
        return path, errors, r.stderr

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(opts.jobs, 1)) as pool:
        for key, prefix, err in pool.map(make_prefix, groups):
            prefixes[key] = prefix
            if prefix is None:
                print(f"standalone-check: no precompiled prefix for {groups[key][0]} ({err.strip()[:300]})")
        for path, failed, err in pool.map(check, files):
            if failed:
                failures.append((path, err))
    for path, err in failures:
        lines = [l for l in err.splitlines() if l.strip()][:12]
        print(f"{os.path.relpath(path, source_dir)} does not compile on its own:")
        for l in lines:
            print("    " + l)
    print(f"standalone-check: {len(files)} files in {len(groups)} flag sets, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
