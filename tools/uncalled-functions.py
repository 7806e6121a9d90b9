#!/usr/bin/env python3
"""Lists the functions of the tree that nothing calls.

A function counts as uncalled when its name appears only where functions are
declared or defined: no call, no address taken, no table entry, no test. The
check reads the sources as tokens (comments and literals removed), so it needs
no build and takes a few seconds of CPU. It matches by name: a name shared with a
called function, a variable or a field hides an uncalled one, so the list errs
on the side of too few.

Left out: constructors, destructors, operators, and overrides of virtual
functions declared outside the tree (Qt event handlers, std interfaces),
which the framework calls.

Usage:
  uncalled-functions.py [--root DIR] [--allow FILE] [--list]

With --allow the run fails (exit 1) when a function not on the allow-list is
uncalled, or when an allow-list line names a function that is now called or
gone. Each allow-list line is `Name  # why it stays without a caller`.
--list prints every uncalled function with the place of its first definition.
"""

import argparse
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
SKIP_DIRS = {"build", ".git", ".ci"}

# Words that, standing before `name(`, make it a call or an expression.
NOT_A_TYPE = {
    "return", "else", "case", "new", "delete", "throw", "co_return", "co_await",
    "co_yield", "sizeof", "alignof", "typeid", "decltype", "noexcept", "if",
    "while", "for", "switch", "do", "goto", "and", "or", "not", "xor",
    "static_assert", "default", "public", "private", "protected", "emit",
    "Q_EMIT", "using", "typedef", "template", "typename", "operator", "this",
}
# Tokens after the closing parenthesis of a declaration or definition.
AFTER_DECLARATOR = {
    "{", ";", "const", "override", "final", "noexcept", "=", "->", ":", "&",
    "&&", "volatile", "try", "requires", "Q_DECL_OVERRIDE",
}
# Tokens before the name (or its qualification) that end a return type.
TYPE_END_PUNCT = {"*", "&", ">", "]]"}

TOKEN = re.compile(
    r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>R"(?P<delim>[^(\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<ident>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<number>\.?[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*)
  | (?P<punct>::|->|&&|\]\]|\[\[|[^\sA-Za-z_0-9])
    """,
    re.DOTALL | re.VERBOSE,
)


def source_files(root):
    try:
        out = subprocess.run(
            ["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
            check=True, capture_output=True, text=True).stdout.split("\n")
        files = [f for f in out if f.endswith(SOURCE_SUFFIXES)]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    files.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(f for f in files if os.path.isfile(os.path.join(root, f)))


def tokens(text):
    """Yields (kind, text, line) for identifiers and punctuation."""
    line = 1
    counted = 0
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        value = match.group(kind)
        line += text.count("\n", counted, match.start())
        counted = match.start()
        if kind in ("ident", "punct"):
            yield kind, value, line
        elif kind in ("string", "raw", "char", "number"):
            yield "literal", "", line


def matching_paren(toks, i):
    depth = 0
    for j in range(i, len(toks)):
        if toks[j][1] == "(":
            depth += 1
        elif toks[j][1] == ")":
            depth -= 1
            if depth == 0:
                return j
    return None


def qualification_start(toks, i):
    """Index of the first token of `A::B<T>::name` that ends at toks[i]."""
    j = i
    while j >= 2 and toks[j - 1][1] == "::":
        k = j - 2
        if toks[k][1] == ">":
            depth = 0
            while k >= 0:
                if toks[k][1] == ">":
                    depth += 1
                elif toks[k][1] == "<":
                    depth -= 1
                    if depth == 0:
                        break
                k -= 1
            k -= 1
        if k < 0 or toks[k][0] != "ident":
            break
        j = k
    return j


def constructs_object(toks, open_paren, close):
    """True for `Type name(probe_, Kind::kValue);`, an object built in place."""
    parts = [[]]
    depth = 0
    for kind, value, _ in toks[open_paren + 1:close]:
        if value == "," and depth == 0:
            parts.append([])
            continue
        depth += value in "([{"
        depth -= value in ")]}"
        parts[-1].append((kind, value))
    for part in parts:
        if not part or any(v == "=" for _, v in part):
            continue
        values = [v for _, v in part]
        if any(k == "literal" for k, _ in part) or "this" in values:
            return True
        if values[0] in ("&", "*") or any(v in (".", "->", "(", "+", "-", "[") for v in values):
            return True
        if len(values) == 1 and values[0].endswith("_"):
            return True
        if len(values) >= 3 and values[-2] == "::" and re.match(r"k[A-Z]", values[-1]):
            return True
    return False


def scan(root):
    """Returns (occurrences, declaration sites, flags) per name."""
    occurrences = {}
    sites = {}
    overrides = set()
    virtuals = set()
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        # Preprocessor lines other than #define carry no calls.
        text = re.sub(r"^[ \t]*#[ \t]*(include|pragma|if|ifdef|ifndef|elif|else|endif|error|line|undef)\b[^\n]*",
                      "", text, flags=re.MULTILINE)
        toks = list(tokens(text))
        for i, (kind, value, line) in enumerate(toks):
            if kind == "ident":
                occurrences[value] = occurrences.get(value, 0) + 1
            if kind != "ident" or i + 1 >= len(toks) or toks[i + 1][1] != "(":
                continue
            start = qualification_start(toks, i)
            if start > 0 and toks[start - 1][1] == "~":
                continue
            if start != i and toks[i - 2][1] == value:
                continue  # A::A(...), a constructor
            before = toks[start - 1] if start > 0 else ("punct", ";", 0)
            if before[0] == "ident":
                if before[1] in NOT_A_TYPE:
                    continue
            elif before[1] not in TYPE_END_PUNCT:
                continue
            elif start > 1 and toks[start - 2][0] != "ident" and toks[start - 2][1] not in (">", "::"):
                continue  # `= &Name(...)`, `(*Name(...))`: an address or a value taken
            elif start > 1 and toks[start - 2][1] in NOT_A_TYPE:
                continue
            close = matching_paren(toks, i + 1)
            if close is None or close + 1 >= len(toks):
                continue
            after = toks[close + 1][1]
            if after not in AFTER_DECLARATOR or constructs_object(toks, i + 1, close):
                continue
            sites.setdefault(value, []).append(f"{path}:{line}")
            # The rest of the declarator, up to its body or its end.
            k = close + 1
            while k < len(toks) and toks[k][1] not in ("{", ";"):
                if toks[k][1] in ("override", "final", "Q_DECL_OVERRIDE"):
                    overrides.add(value)
                k += 1
            # `virtual` at the start of the declaration.
            k = start - 1
            while k >= 0 and toks[k][1] not in (";", "{", "}", ":") and start - k < 12:
                if toks[k][1] == "virtual":
                    virtuals.add(value)
                k -= 1
    return occurrences, sites, overrides, virtuals


def uncalled(root):
    occurrences, sites, overrides, virtuals = scan(root)
    result = {}
    for name, places in sites.items():
        if occurrences.get(name, 0) > len(places):
            continue
        if name in overrides and name not in virtuals:
            continue  # overrides a virtual function of Qt or the standard library
        if name == "main" or name.startswith("operator"):
            continue
        result[name] = places
    return result


def read_allow(path):
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, why = line.partition("#")
            name = name.strip()
            if not why.strip():
                sys.exit(f"{path}:{number}: {name} says not why it stays without a caller")
            allowed[name] = why.strip()
    return allowed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--allow")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    found = uncalled(root)
    if args.list:
        for name in sorted(found, key=lambda n: found[n][0]):
            print(f"{found[name][0]}: {name}")
    print(f"{len(found)} uncalled functions")
    if not args.allow:
        return 0
    allowed = read_allow(args.allow)
    faults = 0
    for name in sorted(set(found) - set(allowed), key=lambda n: found[n][0]):
        print(f"{found[name][0]}: {name} is called by nothing: call it where it belongs or remove it")
        faults += 1
    for name in sorted(set(allowed) - set(found)):
        print(f"{args.allow}: {name} is called now or gone: take it off the list")
        faults += 1
    print(f"{len(allowed)} on the allow-list, {faults} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
