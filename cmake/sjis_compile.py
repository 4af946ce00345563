#!/usr/bin/python3
"""Compiler launcher that gives clang the Shift-JIS narrow literals g++ makes.

The game keeps its text in code page 932. g++ converts the UTF-8 narrow
literals of the sources with -fexec-charset=CP932; clang only knows UTF-8.
Used as a target's compiler launcher, this script runs the compile in two
steps: it preprocesses the source as given (the depfile is written then),
rewrites every ordinary narrow string and character literal that holds
non-ASCII text as octal escapes of its CP932 bytes, and compiles the
rewritten unit. Prefixed literals (u8, u, U, L) keep their own encodings.
Line markers of the preprocessed unit keep diagnostics on the real files.

    sjis_compile.py <compiler> <arguments...> -o <object> -c <source>
"""
import os
import subprocess
import sys
import tempfile

# Where Python's cp932 codec and iconv's CP932 (what g++ uses) part ways.
ICONV_ONLY = {"\u2014": b"\x81\x5c"}

IDENT = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
PREFIXES_KEPT = {"u8", "u", "U", "L", "u8R", "uR", "UR", "LR"}


def cp932(text, where):
    out = bytearray()
    for ch in text:
        if ch in ICONV_ONLY:
            out += ICONV_ONLY[ch]
            continue
        try:
            out += ch.encode("cp932")
        except UnicodeEncodeError:
            sys.exit(f"{where}: U+{ord(ch):04X} has no code page 932 form")
    return bytes(out)


def escape_non_ascii(body, where):
    """The literal's body with each run of non-ASCII characters as octal
    escapes (always three digits, so nothing after them joins them)."""
    out = []
    run = []
    for ch in body:
        if ord(ch) > 127:
            run.append(ch)
            continue
        if run:
            out.append("".join(f"\\{b:03o}" for b in cp932("".join(run), where)))
            run = []
        out.append(ch)
    if run:
        out.append("".join(f"\\{b:03o}" for b in cp932("".join(run), where)))
    return "".join(out)


def raw_as_ordinary(body, where):
    """A raw literal's body written as an ordinary literal's."""
    out = []
    for ch in body:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        else:
            out.append(ch)
    return escape_non_ascii("".join(out), where)


def convert(unit, where):
    out = []
    i = 0
    n = len(unit)
    last = 0
    while i < n:
        ch = unit[i]
        if ch not in "\"'":
            i += 1
            continue
        # The identifier or number right before the quote: a literal's
        # prefix, or the digits of a number with separators.
        j = i
        while j > 0 and unit[j - 1] in IDENT:
            j -= 1
        before = unit[j:i]
        if ch == "'" and before and before[0].isdigit():
            i += 1  # a digit separator
            continue
        if ch == '"' and before.endswith("R"):
            # Raw literal: R"delim( ... )delim"
            open_paren = unit.index("(", i)
            delim = unit[i + 1:open_paren]
            close = unit.index(")" + delim + '"', open_paren)
            body = unit[open_paren + 1:close]
            end = close + len(delim) + 2
            if before == "R" and any(ord(c) > 127 for c in body):
                out.append(unit[last:j])
                out.append('"' + raw_as_ordinary(body, where) + '"')
                last = end
            i = end
            continue
        # Ordinary or prefixed literal up to its closing quote.
        k = i + 1
        while k < n and unit[k] != ch:
            k += 2 if unit[k] == "\\" else 1
        body = unit[i + 1:k]
        if before not in PREFIXES_KEPT and any(ord(c) > 127 for c in body):
            out.append(unit[last:i + 1])
            out.append(escape_non_ascii(body, where))
            last = k
        i = k + 1
    out.append(unit[last:])
    return "".join(out)


def split_command(args):
    """The compile command's parts: arguments for both steps, the object,
    the source, and the dependency-file arguments of the first step."""
    common, dep = [], []
    obj = source = None
    k = 0
    while k < len(args):
        a = args[k]
        if a == "-o":
            obj = args[k + 1]
            k += 2
        elif a == "-c":
            source = args[k + 1]
            k += 2
        elif a in ("-MF", "-MT", "-MQ"):
            dep += [a, args[k + 1]]
            k += 2
        elif a in ("-MD", "-MMD"):
            dep.append(a)
            k += 1
        else:
            common.append(a)
            k += 1
    return common, obj, source, dep


def main():
    compiler, args = sys.argv[1], sys.argv[2:]
    common, obj, source, dep = split_command(args)
    if obj is None or source is None:
        # Not a plain compile (a link, a probe): run it as it stands.
        os.execvp(compiler, [compiler] + args)
    with tempfile.TemporaryDirectory(prefix="sjis-") as tmp:
        pre = os.path.join(tmp, "unit.ii")
        dep_target = [] if "-MT" in dep or "-MQ" in dep else ["-MT", obj]
        step = subprocess.run([compiler] + common + dep + (dep_target if dep else []) + ["-E", source, "-o", pre])
        if step.returncode != 0:
            return step.returncode
        with open(pre, encoding="utf-8", errors="surrogateescape") as f:
            unit = f.read()
        with open(pre, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(convert(unit, source))
        language = "c-cpp-output" if source.endswith(".c") else "c++-cpp-output"
        return subprocess.run([compiler] + common + ["-Wno-unused-command-line-argument", "-x", language, "-c", pre, "-o", obj]).returncode


if __name__ == "__main__":
    sys.exit(main())
