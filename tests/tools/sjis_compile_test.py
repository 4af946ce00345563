#!/usr/bin/python3
"""The clang launcher's literal rewriting: which literals become code page
932 bytes, and that the rest of the unit stays as it was."""
import importlib.util
import os
import sys
import unittest

spec = importlib.util.spec_from_file_location(
    "sjis_compile", os.path.join(os.path.dirname(__file__), "..", "..", "cmake", "sjis_compile.py"))
sjis = importlib.util.module_from_spec(spec)
spec.loader.exec_module(sjis)


def octal(text):
    return "".join(f"\\{b:03o}" for b in text.encode("cp932"))


class Convert(unittest.TestCase):
    def test_cases(self):
        cases = [
            # ordinary literals: only the non-ASCII runs change; a hex digit
            # after them stays a character of its own (octal escapes end).
            ('f("はい");', f'f("{octal("はい")}");'),
            ('"AはB1"', f'"A{octal("は")}B1"'),
            ('"\\"は\\""', f'"\\"{octal("は")}\\""'),
            # prefixed literals keep their encodings
            ('u8"はい" u"は" U"は" L"は"', 'u8"はい" u"は" U"は" L"は"'),
            # character literals and digit separators
            ("char c = 'は';", f"char c = '{octal('は')}';"),
            ("int n = 1'000; const char* s = \"は\";", f"int n = 1'000; const char* s = \"{octal('は')}\";"),
            # raw literals with text become ordinary ones; plain ASCII stays raw
            ('R"(a"\\は\n)"', f'"a\\"\\\\{octal("は")}\\n"'),
            ('R"x(ok)x"', 'R"x(ok)x"'),
            # iconv's mapping where Python's differs
            ('"\u2014"', '"\\201\\134"'),
            # line markers and ASCII code untouched
            ('# 1 "a/b.h" 3\nint x = 0;', '# 1 "a/b.h" 3\nint x = 0;'),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(sjis.convert(source, "t.cpp"), expected)

    def test_a_character_without_a_cp932_form_stops_the_compile(self):
        with self.assertRaises(SystemExit):
            sjis.convert('"\U0001F600"', "t.cpp")


if __name__ == "__main__":
    sys.exit(unittest.main())
