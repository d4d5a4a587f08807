#!/usr/bin/python3
"""Compiles the resource scripts of a language library into a C++ source holding one resource blob.

The blob (little-endian) is a directory followed by the data:
  header  "KVRS", u32 version, u32 entry count, u32 total size
  entry   u16 type, u16 id (0 when named), u32 name offset (0 when numbered), u32 offset, u32 size
Names are NUL-terminated. The blob is the descriptor of an ELF note (owner "Kalvento"), so that the layer
finds it in the loaded object's PT_NOTE segment without an exported symbol.
The syntax of the scripts is described in README.md beside this file.
"""

import argparse
import pathlib
import struct
import sys

MAGIC = b"KVRS"
VERSION = 1
NOTE_OWNER = b"Kalvento\0"
NOTE_TYPE = 0x4B56

TYPE_CURSOR, TYPE_ICON, TYPE_MENU, TYPE_DIALOG, TYPE_STRING = 1, 3, 4, 5, 6

MAX_TEXT = 255
PICTURE_SIZE = 32

# Control kinds, in the order of platform::ControlKind.
KINDS = [
    "ltext", "ctext", "rtext", "icon",
    "blackframe", "grayframe", "whiteframe", "blackrect", "grayrect", "whiterect",
    "groupbox", "edit", "pushbutton", "defpushbutton",
    "checkbox", "autocheckbox", "radiobutton", "autoradiobutton",
    "listbox", "dropdownlist", "dropdown", "hscrollbar", "vscrollbar",
]
TABSTOP_KINDS = {"edit", "pushbutton", "defpushbutton", "checkbox", "autocheckbox", "listbox",
                 "dropdownlist", "dropdown", "hscrollbar", "vscrollbar"}
STATICS = {"ltext", "ctext", "rtext"}
COMBOS = {"dropdownlist", "dropdown"}

# Control styles, bit by bit as platform::ControlStyle, with the kinds that may carry them (None: all).
STYLES = [
    ("tabstop", None), ("group", None), ("disabled", None), ("hidden", None),
    ("multiline", {"edit"}), ("wantreturn", {"edit"}), ("password", {"edit"}), ("readonly", {"edit"}),
    ("autohscroll", {"edit", "dropdown"}), ("vscroll", {"edit", "listbox"} | COMBOS),
    ("hscroll", {"edit", "listbox"}), ("center", {"edit"}), ("right", {"edit"}), ("uppercase", {"edit"}),
    ("sort", {"listbox"} | COMBOS), ("notify", {"listbox"}), ("usetabstops", {"listbox"}),
    ("multiplesel", {"listbox"}), ("ownerdraw", {"listbox", "pushbutton"} | COMBOS),
    ("noprefix", STATICS), ("sunken", STATICS),
]
STYLE_BITS = {name: 1 << bit for bit, (name, _) in enumerate(STYLES)}
STYLE_KINDS = dict(STYLES)

DIALOG_STYLES = {"caption": 1, "sysmenu": 2, "modalframe": 4, "border": 8}
DEFAULT_DIALOG_STYLE = 1 | 2 | 4

MENU_END, MENU_POPUP, MENU_ITEM, MENU_SEPARATOR = 0, 1, 2, 3

CURSOR_PIXELS = {".": 0, "x": 1, "o": 2}
ICON_TRANSPARENT = 255


class ScriptError(Exception):
    pass


class Line:
    def __init__(self, path, number, tokens):
        self.path, self.number, self.tokens = path, number, tokens

    def fail(self, message):
        raise ScriptError(f"{self.path}:{self.number}: {message}")

    def word(self, index):
        return self.tokens[index].lower() if isinstance(self.tokens[index], str) else None


class Text(str):
    """A quoted text, told apart from a bare word."""


def tokenize(path, number, raw):
    tokens, i = [], 0
    while i < len(raw):
        c = raw[i]
        if c in " \t\r":
            i += 1
        elif c == "#":
            break
        elif c == '"':
            text, i = read_quoted(path, number, raw, i + 1)
            tokens.append(Text(text))
        else:
            start = i
            while i < len(raw) and raw[i] not in " \t\r\"":
                i += 1
            tokens.append(raw[start:i])
    return tokens


def read_quoted(path, number, raw, i):
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    out = []
    while i < len(raw):
        c = raw[i]
        if c == '"':
            return "".join(out), i + 1
        if c == "\\":
            if i + 1 >= len(raw) or raw[i + 1] not in escapes:
                raise ScriptError(f"{path}:{number}: unknown escape in a text")
            out.append(escapes[raw[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    raise ScriptError(f"{path}:{number}: text without its closing quote")


def read_lines(path):
    try:
        content = path.read_text(encoding="utf-8")
    except UnicodeDecodeError as error:
        raise ScriptError(f"{path}: not UTF-8 ({error})")
    lines = []
    for number, raw in enumerate(content.split("\n"), start=1):
        tokens = tokenize(path, number, raw)
        if tokens:
            lines.append(Line(path, number, tokens))
    return lines


def ansi(line, text):
    try:
        data = text.encode("cp1252")
    except UnicodeEncodeError as error:
        line.fail(f"character {text[error.start]!r} has no Windows-1252 code")
    if len(data) > MAX_TEXT:
        line.fail(f"text of {len(data)} bytes, at most {MAX_TEXT} allowed")
    return data


def number(line, token, low, high, what):
    if isinstance(token, Text):
        line.fail(f"{what} expected, found a text")
    try:
        value = int(token, 10)
    except ValueError:
        line.fail(f"{what} expected, found {token!r}")
    if not low <= value <= high:
        line.fail(f"{what} {value} outside {low}..{high}")
    return value


def text_at(line, index):
    if index >= len(line.tokens) or not isinstance(line.tokens[index], Text):
        line.fail("quoted text expected")
    return line.tokens[index]


def key_of(line, token):
    """A resource key: a number or a name."""
    if isinstance(token, Text):
        line.fail("resource id or name expected, found a text")
    if token.isdigit():
        return number(line, token, 1, 65535, "resource id")
    if not token.replace("_", "").isalnum():
        line.fail(f"bad resource name {token!r}")
    return token.upper()


def expect_count(line, count):
    if len(line.tokens) != count:
        line.fail(f"{count} items expected, found {len(line.tokens)}")


class Resources:
    def __init__(self):
        self.entries = {}

    def add(self, line, kind, key, data):
        if (kind, key) in self.entries:
            line.fail(f"duplicate id {key}")
        self.entries[(kind, key)] = data

    def blob(self):
        items = sorted(self.entries.items(), key=lambda e: (e[0][0], isinstance(e[0][1], str), e[0][1]))
        header_size = 16 + 16 * len(items)
        names = bytearray()
        name_offsets = []
        for (_, key), _ in items:
            if isinstance(key, str):
                name_offsets.append(header_size + len(names))
                names += key.encode("ascii") + b"\0"
            else:
                name_offsets.append(0)
        data = bytearray()
        directory = bytearray()
        data_start = header_size + len(names)
        for ((kind, key), payload), name_offset in zip(items, name_offsets):
            numeric = 0 if isinstance(key, str) else key
            directory += struct.pack("<HHIII", kind, numeric, name_offset, data_start + len(data), len(payload))
            data += payload
        total = data_start + len(data)
        return struct.pack("<4sIII", MAGIC, VERSION, len(items), total) + directory + names + data


def symbol_of(line, token, what):
    """A name for the generated header: letters, digits and underscores, starting with a letter."""
    if isinstance(token, Text) or not token[:1].isalpha() or not token.replace("_", "").isalnum():
        line.fail(f"bad {what} name {token!r}")
    return token


class Names:
    """The names given to texts, dialogs and controls, for the header of ids."""

    def __init__(self):
        self.texts = {}
        self.dialogs = []

    def add_text(self, line, name, text_id):
        if name in self.texts:
            line.fail(f"text name {name} given twice")
        self.texts[name] = text_id

    def add_dialog(self, line, name, dialog_id, controls):
        if any(name == other for other, _, _ in self.dialogs):
            line.fail(f"dialog name {name} given twice")
        self.dialogs.append((name, dialog_id, controls))


def compile_strings(path, resources, names):
    for line in read_lines(path):
        if len(line.tokens) == 3:
            name = symbol_of(line, line.tokens[1], "text").upper()
            text_index = 2
        else:
            expect_count(line, 2)
            name, text_index = None, 1
        text_id = number(line, line.tokens[0], 1, 65535, "text id")
        resources.add(line, TYPE_STRING, text_id, ansi(line, text_at(line, text_index)))
        if name is not None:
            names.add_text(line, name, text_id)


def menu_record(kind, item_id=0, text=b""):
    return struct.pack("<BHB", kind, item_id, len(text)) + text


def compile_menus(path, resources):
    lines = read_lines(path)
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.word(0) != "menu":
            line.fail("MENU expected")
        expect_count(line, 2)
        key = key_of(line, line.tokens[1])
        data, i = compile_menu_body(lines, i + 1, line)
        resources.add(line, TYPE_MENU, key, data)


def compile_menu_body(lines, i, opener):
    data = bytearray()
    while i < len(lines):
        line = lines[i]
        word = line.word(0)
        if word == "end":
            expect_count(line, 1)
            return bytes(data + menu_record(MENU_END)), i + 1
        if word == "popup":
            expect_count(line, 2)
            data += menu_record(MENU_POPUP, 0, ansi(line, text_at(line, 1)))
            inner, i = compile_menu_body(lines, i + 1, line)
            data += inner
            continue
        if word == "item":
            expect_count(line, 3)
            item_id = number(line, line.tokens[2], 1, 65535, "command id")
            data += menu_record(MENU_ITEM, item_id, ansi(line, text_at(line, 1)))
        elif word == "separator":
            expect_count(line, 1)
            data += menu_record(MENU_SEPARATOR)
        else:
            line.fail(f"POPUP, ITEM, SEPARATOR or END expected, found {line.tokens[0]!r}")
        i += 1
    opener.fail("END missing")


def picture_rows(path, lines, first, alphabet):
    rows = lines[first:]
    if len(rows) != PICTURE_SIZE:
        raise ScriptError(f"{path}: {PICTURE_SIZE} picture lines expected, found {len(rows)}")
    pixels = bytearray()
    for line in rows:
        if len(line.tokens) != 1 or len(line.tokens[0]) != PICTURE_SIZE:
            line.fail(f"a picture line of {PICTURE_SIZE} characters expected")
        for c in line.tokens[0].lower():
            if c not in alphabet:
                line.fail(f"unknown pixel {c!r}")
            pixels.append(alphabet[c])
    return bytes(pixels)


def compile_cursor(path, resources):
    lines = read_lines(path)
    if len(lines) < 2 or lines[0].word(0) != "cursor" or lines[1].word(0) != "hotspot":
        raise ScriptError(f"{path}: CURSOR and HOTSPOT lines expected first")
    expect_count(lines[0], 2)
    expect_count(lines[1], 3)
    hot_x = number(lines[1], lines[1].tokens[1], 0, PICTURE_SIZE - 1, "hot spot x")
    hot_y = number(lines[1], lines[1].tokens[2], 0, PICTURE_SIZE - 1, "hot spot y")
    pixels = picture_rows(path, lines, 2, CURSOR_PIXELS)
    data = struct.pack("<BBBB", PICTURE_SIZE, PICTURE_SIZE, hot_x, hot_y) + pixels
    resources.add(lines[0], TYPE_CURSOR, key_of(lines[0], lines[0].tokens[1]), data)


def compile_icon(path, resources):
    lines = read_lines(path)
    if not lines or lines[0].word(0) != "icon" or len(lines[0].tokens) < 2:
        raise ScriptError(f"{path}: ICON line with an id or name expected first")
    alphabet = {f"{n:x}": n for n in range(16)}
    alphabet["."] = ICON_TRANSPARENT
    data = struct.pack("<BB", PICTURE_SIZE, PICTURE_SIZE) + picture_rows(path, lines, 1, alphabet)
    for token in lines[0].tokens[1:]:
        resources.add(lines[0], TYPE_ICON, key_of(lines[0], token), data)


class DialogHeader:
    def __init__(self):
        self.id = None
        self.name = None
        self.caption = b""
        self.points, self.face = 0, b""
        self.size = None
        self.style = DEFAULT_DIALOG_STYLE


def compile_dialog_header(lines, path):
    header = DialogHeader()
    handlers = {
        "dialog": lambda line: dialog_id(line, header),
        "caption": lambda line: setattr(header, "caption", single_text(line)),
        "font": lambda line: dialog_font(line, header),
        "size": lambda line: setattr(header, "size", dialog_size(line)),
        "style": lambda line: setattr(header, "style", dialog_style(line)),
    }
    for i, line in enumerate(lines):
        word = line.word(0)
        if word == "controls":
            expect_count(line, 1)
            if header.id is None or header.size is None:
                line.fail("DIALOG and SIZE must come before CONTROLS")
            return header, i + 1
        if word not in handlers:
            line.fail(f"unknown header line {line.tokens[0]!r}")
        handlers[word](line)
    raise ScriptError(f"{path}: CONTROLS missing")


def dialog_id(line, header):
    if len(line.tokens) == 3:
        header.name = symbol_of(line, line.tokens[2], "dialog").upper()
    else:
        expect_count(line, 2)
    header.id = number(line, line.tokens[1], 1, 65535, "dialog id")


def single_text(line):
    expect_count(line, 2)
    return ansi(line, text_at(line, 1))


def dialog_font(line, header):
    if len(line.tokens) == 2 and line.word(1) == "system":
        header.points, header.face = 0, b""
        return
    expect_count(line, 3)
    header.points = number(line, line.tokens[1], 1, 72, "point size")
    header.face = ansi(line, text_at(line, 2))


def dialog_size(line):
    expect_count(line, 3)
    return (number(line, line.tokens[1], 1, 2000, "width"), number(line, line.tokens[2], 1, 2000, "height"))


def dialog_style(line):
    style = 0
    for token in line.tokens[1:]:
        if isinstance(token, Text) or token.lower() not in DIALOG_STYLES:
            line.fail(f"unknown dialog style {token!r}")
        style |= DIALOG_STYLES[token.lower()]
    return style


def compile_control(line, size, used_ids, control_names):
    if len(line.tokens) < 7:
        line.fail("kind, id, x, y, width, height and text expected")
    kind = line.word(0)
    if kind not in KINDS:
        line.fail(f"unknown control kind {line.tokens[0]!r}")
    control_id = number(line, line.tokens[1], -1, 65535, "control id")
    if control_id != -1:
        if control_id in used_ids:
            line.fail(f"duplicate control id {control_id}")
        used_ids.add(control_id)
    x, y, w, h = (number(line, t, 0, 2000, "coordinate") for t in line.tokens[2:6])
    if x + w > size[0] or y + h > size[1]:
        line.fail(f"control {x} {y} {w} {h} lies outside the dialog of {size[0]} x {size[1]}")
    text = ansi(line, text_at(line, 6))
    style, limit, name = control_styles(line, kind)
    if name is not None:
        if control_id == -1:
            line.fail("a control of id -1 cannot be named")
        if name in control_names:
            line.fail(f"control name {name} given twice")
        control_names[name] = control_id
    return struct.pack("<HhHHHHIHB", KINDS.index(kind), control_id, x, y, w, h, style, limit, len(text)) + text


def control_styles(line, kind):
    style = STYLE_BITS["tabstop"] if kind in TABSTOP_KINDS else 0
    limit = 0
    name = None
    for token in line.tokens[7:]:
        word = token.lower() if not isinstance(token, Text) else None
        if word is None:
            line.fail("only one text per control")
        if word.startswith("limit="):
            if kind not in ("edit", "dropdown"):
                line.fail(f"limit= does not apply to {kind}")
            limit = number(line, word[len("limit="):], 1, 65535, "edit limit")
        elif word.startswith("name="):
            name = symbol_of(line, token[len("name="):], "control")
        elif word == "notabstop":
            style &= ~STYLE_BITS["tabstop"]
        elif word in STYLE_BITS:
            allowed = STYLE_KINDS[word]
            if allowed is not None and kind not in allowed:
                line.fail(f"style {word} does not apply to {kind}")
            style |= STYLE_BITS[word]
        else:
            line.fail(f"unknown control style {token!r}")
    return style, limit, name


def compile_dialog(path, resources, names):
    lines = read_lines(path)
    header, i = compile_dialog_header(lines, path)
    if path.stem != str(header.id):
        lines[0].fail(f"dialog {header.id} must be in the file {header.id}.dlg")
    controls = []
    used_ids = set()
    control_names = {}
    while i < len(lines) and lines[i].word(0) != "end":
        controls.append(compile_control(lines[i], header.size, used_ids, control_names))
        i += 1
    if i != len(lines) - 1:
        raise ScriptError(f"{path}: END must close the controls and end the file")
    data = struct.pack("<HHHBB", header.size[0], header.size[1], header.style, header.points, len(header.face))
    data += header.face + struct.pack("<B", len(header.caption)) + header.caption
    data += struct.pack("<H", len(controls)) + b"".join(controls)
    resources.add(lines[0], TYPE_DIALOG, header.id, data)
    if header.name is not None:
        names.add_dialog(lines[0], header.name, header.id, control_names)
    elif control_names:
        lines[0].fail("named controls need a named dialog")


def compile_folder(folder):
    resources, names = Resources(), Names()
    if (folder / "strings.txt").exists():
        compile_strings(folder / "strings.txt", resources, names)
    if (folder / "menu.txt").exists():
        compile_menus(folder / "menu.txt", resources)
    for path in sorted((folder / "cursors").glob("*.txt")):
        compile_cursor(path, resources)
    for path in sorted((folder / "icons").glob("*.txt")):
        compile_icon(path, resources)
    for path in sorted((folder / "dialogs").glob("*.dlg")):
        compile_dialog(path, resources, names)
    return resources.blob(), names


def elf_note(blob):
    def padded(data):
        return data + b"\0" * (-len(data) % 4)

    return struct.pack("<III", len(NOTE_OWNER), len(blob), NOTE_TYPE) + padded(NOTE_OWNER) + padded(blob)


def cpp_source(note):
    rows = [", ".join(f"0x{b:02x}" for b in note[i:i + 16]) for i in range(0, len(note), 16)]
    body = ",\n    ".join(rows)
    return (
        "// Generated by language/rc.py from the resource scripts; do not edit.\n"
        "// The resources form an ELF note, which the loader maps into a PT_NOTE segment.\n"
        "namespace {\n"
        f'alignas(4) __attribute__((section(".note.kalvento"), used)) const unsigned char kResources[{len(note)}] = {{\n'
        f"    {body}}};\n"
        "} // namespace\n"
    )


def camel_case(upper_name):
    return "".join(part.capitalize() for part in upper_name.split("_"))


def ids_header(names):
    out = [
        "// Generated by language/rc.py from the resource scripts; do not edit.",
        "// The named texts (IDS_), dialog templates (IDD_) and, per dialog, its named controls.",
        "#pragma once",
        "",
    ]
    out += [f"inline constexpr unsigned IDS_{name} = {text_id};" for name, text_id in sorted(names.texts.items(), key=lambda e: e[1])]
    for name, dialog_id, controls in sorted(names.dialogs):
        out += ["", f"inline constexpr unsigned IDD_{name} = {dialog_id};"]
        if controls:
            out.append(f"namespace idc::{camel_case(name)} {{")
            out += [f"inline constexpr int k{control} = {control_id};" for control, control_id in controls.items()]
            out.append("}")
    return "\n".join(out) + "\n"


def write_if_changed(path, content):
    if not path.exists() or path.read_text() != content:
        path.write_text(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=pathlib.Path, help="folder of the resource scripts")
    parser.add_argument("output", type=pathlib.Path, help="C++ source to write")
    parser.add_argument("--ids", type=pathlib.Path, help="C++ header of the named ids to write")
    args = parser.parse_args()
    try:
        blob, names = compile_folder(args.folder)
    except ScriptError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    write_if_changed(args.output, cpp_source(elf_note(blob)))
    if args.ids is not None:
        write_if_changed(args.ids, ids_header(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
