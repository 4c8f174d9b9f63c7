#!/usr/bin/env python3
"""Writes vcl/BestFitTable.inc: for every character that Windows-1251 has no byte for but that
has a near form in it, that form (one or two characters the code page has).

  scripts/best-fit-table.py [UnicodeData.txt] > vcl/BestFitTable.inc

The source is Unicode's character database, UnicodeData.txt, as Debian's unicode-data package
installs it (/usr/share/unicode/UnicodeData.txt; scripts/install-deps.sh unicode-data installs
it); the table names the package's version. The build reads only the committed table, never
the package.

A character's form, first rule that gives one:
  1. the rows of its own below (letters without a decomposition, quotes, dashes, ellipses);
  2. a space separator (Zs) becomes a space;
  3. its full decomposition, canonical and compatibility alike (é = e + U+0301, ² = <super> 2,
     Ａ = <wide> A, ﬁ = <compat> f i), taken apart no further than a part that the code page
     has or that has a row (︙ is <vertical> …), each part taken as it is if it has a byte, by the
     rules 1 and 2 if not, and dropped if it is a combining mark, but only where the character
     is a letter: ≠ is = with a stroke and must not become "=". So a Cyrillic letter with a
     diacritic fits to its base letter where the code page has that (ӧ to о, ѐ to е).
A form of no characters or of more than two, or only spaces for a character that is no space
(¨ is a space and a mark), is none: such a character stays "?", as do all without a
decomposition and a row, such as emoji, CJK, Greek, combining marks alone and the C1 controls
(but U+0098, which keeps 0x98). Line breaks, tabs and the other C0 controls have bytes of their
own and never reach the table; so do U+2028 and U+2029, which stay "?" like other characters
without a form. Ŀ and ŀ decompose to L· and l·, which the code page has, as Catalan writes them.
"""

import subprocess
import sys

SOURCE = "/usr/share/unicode/UnicodeData.txt"

# Characters that Unicode gives no decomposition, or one that does not fit, with the form
# Windows' own best fit and common transliteration give them.
OWN_ROWS = {
    # Letters with a stroke, a slash or a bar, ligatures and letters of their own: Unicode does
    # not decompose them, since the stroke is no combining mark.
    0x00C6: "AE",  # Æ
    0x00D0: "D",  # Ð
    0x00D8: "O",  # Ø
    0x00DE: "Th",  # Þ
    0x00DF: "ss",  # ß
    0x00E6: "ae",  # æ
    0x00F0: "d",  # ð
    0x00F8: "o",  # ø
    0x00FE: "th",  # þ
    0x0110: "D",  # Đ
    0x0111: "d",  # đ
    0x0126: "H",  # Ħ
    0x0127: "h",  # ħ
    0x0131: "i",  # ı
    0x0138: "k",  # ĸ
    0x0141: "L",  # Ł
    0x0142: "l",  # ł
    0x014A: "N",  # Ŋ
    0x014B: "n",  # ŋ
    0x0152: "OE",  # Œ
    0x0153: "oe",  # œ
    0x0166: "T",  # Ŧ
    0x0167: "t",  # ŧ
    0x0180: "b",  # ƀ
    0x0192: "f",  # ƒ
    0x0197: "I",  # Ɨ
    0x019A: "l",  # ƚ
    0x01B5: "Z",  # Ƶ
    0x01B6: "z",  # ƶ
    0x01E4: "G",  # Ǥ
    0x01E5: "g",  # ǥ
    0x0237: "j",  # ȷ
    0x0268: "i",  # ɨ
    0x1E9E: "SS",  # ẞ
    # Quotes and primes the code page lacks, as straight quotes; „ “ ” ‘ ’ ‚ ‹ › « » have bytes.
    0x02B9: "'",  # ʹ
    0x02BA: '"',  # ʺ
    0x02BB: "'",  # ʻ
    0x02BC: "'",  # ʼ
    0x02BD: "'",  # ʽ
    0x02C8: "'",  # ˈ
    0x201B: "'",  # ‛
    0x201F: '"',  # ‟
    0x2032: "'",  # ′
    0x2033: '"',  # ″ (its decomposition, two primes, would be '')
    0x2035: "'",  # ‵
    0x2036: '"',  # ‶
    0x275B: "'",  # ❛
    0x275C: "'",  # ❜
    0x275D: '"',  # ❝
    0x275E: '"',  # ❞
    0x301D: '"',  # 〝
    0x301E: '"',  # 〞
    0x301F: '"',  # 〟
    # Hyphens, dashes and minus signs: the short ones as "-", the long ones as the code page's
    # em dash; – and — have bytes.
    0x02D7: "-",  # ˗
    0x2010: "-",  # ‐
    0x2012: "-",  # ‒
    0x2015: "\u2014",  # ―
    0x2043: "-",  # ⁃
    0x2212: "-",  # −
    0x2E3A: "\u2014",  # ⸺
    0x2E3B: "\u2014",  # ⸻
    # The midline ellipsis as the code page's own; … has a byte.
    0x22EF: "\u2026",  # ⋯
}


def windows_1251():
    """The characters that have a byte: Python's cp1251 codec, and U+0098 for the byte 0x98
    that the code page leaves undefined (CodePage.cpp keeps it as U+0098)."""
    characters = set()
    for byte in range(256):
        try:
            characters.add(ord(bytes([byte]).decode("cp1251")))
        except UnicodeDecodeError:
            characters.add(byte)
    assert len(characters) == 256 and 0x98 in characters
    return characters


def read_database(path):
    names, categories, decompositions = {}, {}, {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            fields = line.rstrip("\n").split(";")
            code = int(fields[0], 16)
            if fields[1].startswith("<") and fields[1] != "<control>":
                continue  # the first and last of a range: CJK, Hangul, private use...
            names[code] = fields[1] if fields[1] != "<control>" else fields[10]
            categories[code] = fields[2]
            parts = [p for p in fields[5].split() if not p.startswith("<")]
            if parts:
                decompositions[code] = [int(p, 16) for p in parts]
    return names, categories, decompositions


def full_decomposition(code, decompositions, stops):
    """The decomposition taken apart again and again, down to the characters in stops."""
    if code not in decompositions:
        return [code]
    return [c for part in decompositions[code]
            for c in ([part] if part in stops else full_decomposition(part, decompositions, stops))]


def fit(code, has_byte, categories, decompositions):
    if code in OWN_ROWS:
        return OWN_ROWS[code]
    if categories[code] == "Zs":
        return " "
    if code not in decompositions:
        return None
    form = ""
    dropped_mark = False
    # Taken apart down to what has a byte or a row: ︙ is <vertical> …, and … has a byte.
    for part in full_decomposition(code, decompositions, has_byte | OWN_ROWS.keys()):
        if part in has_byte:
            form += chr(part)
        elif part in OWN_ROWS:
            form += OWN_ROWS[part]
        elif categories.get(part) == "Zs":
            form += " "
        elif categories.get(part, "").startswith("M"):
            dropped_mark = True
        else:
            return None
    if dropped_mark and not categories[code].startswith("L"):
        return None
    if not 1 <= len(form) <= 2:
        return None
    if form.strip(" ") == "" and categories[code] != "Zs":
        return None
    return form


def cpp_literal(form):
    text = ""
    for character in form:
        if character in "\"\\":
            text += "\\" + character
        elif 0x20 <= ord(character) < 0x7F:
            text += character
        else:
            text += "\\u%04X" % ord(character)
    return 'u"' + text + '"'


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", "unicode-data"],
                              capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    has_byte = windows_1251()
    names, categories, decompositions = read_database(path)
    for code, form in OWN_ROWS.items():
        assert code not in has_byte, hex(code)
        assert all(ord(c) in has_byte for c in form), hex(code)

    rows = []
    for code in sorted(names):
        if code in has_byte or (0xD800 <= code <= 0xDFFF):
            continue
        form = fit(code, has_byte, categories, decompositions)
        if form is None:
            continue
        for character in form:
            c = ord(character)
            assert c in has_byte and c >= 0x20 and c not in (0x7F, 0x98), hex(code)
        rows.append((code, form, names[code]))

    out = sys.stdout
    out.write("// Generated by scripts/best-fit-table.py from Unicode's UnicodeData.txt\n")
    out.write("// (Debian package unicode-data %s): do not edit; change the script.\n"
              % package_version())
    out.write("// %d rows: a character without a Windows-1251 byte, and its form of one or two\n"
              % len(rows))
    out.write("// characters that have one. Sorted by character.\n")
    out.write("// clang-format off\n")
    for code, form, name in rows:
        out.write("{0x%04X, %s},  // %s\n" % (code, cpp_literal(form), name))
    out.write("// clang-format on\n")


if __name__ == "__main__":
    main()
