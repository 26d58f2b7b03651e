"""Reads what the Windows shell and loader see in a PE executable: its
subsystem, the DLLs it imports and its resources, icons included."""

import struct

PE32, PE32_PLUS = 0x10B, 0x20B
RT_ICON, RT_GROUP_ICON = 3, 14
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PeError(ValueError):
    pass


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("no MZ header")
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe : pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        coff = pe + 4
        self.machine, sections, _, _, _, opt_size, _ = struct.unpack_from("<HHIIIHH", data, coff)
        opt = coff + 20
        (self.magic,) = struct.unpack_from("<H", data, opt)
        if self.magic not in (PE32, PE32_PLUS):
            raise PeError(f"unknown optional header magic {self.magic:#x}")
        (self.subsystem,) = struct.unpack_from("<H", data, opt + 68)
        dirs = opt + (112 if self.magic == PE32_PLUS else 96)
        (count,) = struct.unpack_from("<I", data, dirs - 4)
        self.directories = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(count)]
        self.sections = []
        for i in range(sections):
            name, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", data, opt + opt_size + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode(), vaddr, max(vsize, rsize), raw))

    def offset(self, rva):
        for _, vaddr, size, raw in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise PeError(f"RVA {rva:#x} is in no section")

    def cstring(self, rva):
        start = self.offset(rva)
        return self.data[start : self.data.index(b"\0", start)].decode("ascii")

    def imported_dlls(self):
        """The DLL names of the import table, in table order."""
        rva, size = self.directories[1]
        if not size:
            return []
        names, pos = [], self.offset(rva)
        while True:
            desc = struct.unpack_from("<IIIII", self.data, pos)
            if not any(desc):
                return names
            names.append(self.cstring(desc[3]))
            pos += 20

    def resources(self):
        """{type: {name: {language: bytes}}}; names and types are ints or strings."""
        rva, size = self.directories[2]
        if not size:
            return {}
        base = self.offset(rva)

        def name_of(field):
            if field & 0x80000000:
                at = base + (field & 0x7FFFFFFF)
                (length,) = struct.unpack_from("<H", self.data, at)
                return self.data[at + 2 : at + 2 + 2 * length].decode("utf-16-le")
            return field

        def walk(at, depth):
            named, ids = struct.unpack_from("<HH", self.data, at + 12)
            out = {}
            for i in range(named + ids):
                field, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                if target & 0x80000000:
                    out[name_of(field)] = walk(base + (target & 0x7FFFFFFF), depth + 1)
                else:
                    data_rva, data_size, _, _ = struct.unpack_from("<IIII", self.data, base + target)
                    start = self.offset(data_rva)
                    out[name_of(field)] = self.data[start : start + data_size]
            return out

        return walk(base, 0)


def icon_groups(pe):
    """{group name: [entry, ...]}, each entry a dict of the group directory's
    fields plus `image`, the RT_ICON data it refers to."""
    res = pe.resources()
    icons = {name: next(iter(langs.values())) for name, langs in res.get(RT_ICON, {}).items()}
    groups = {}
    for name, langs in res.get(RT_GROUP_ICON, {}).items():
        data = next(iter(langs.values()))
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        if reserved != 0 or kind != 1:
            raise PeError(f"group {name!r} is not an icon directory")
        entries = []
        for i in range(count):
            w, h, colours, _, planes, bits, size, ident = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
            entries.append(dict(width=w or 256, height=h or 256, colours=colours, planes=planes,
                                bits=bits, size=size, id=ident, image=icons.get(ident)))
        groups[name] = entries
    return groups


def describe_icon_image(image):
    """(format, width, height, bits per pixel) of one RT_ICON image: a PNG
    stream or a DIB (whose height counts the colour and the mask halves)."""
    if image.startswith(PNG_SIGNATURE):
        width, height, depth, colour_type = struct.unpack_from(">IIBB", image, 16)
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
        return "png", width, height, depth * channels
    header, width, height, _, bits = struct.unpack_from("<IiiHH", image, 0)
    if header != 40:
        raise PeError(f"icon image with a {header}-byte header")
    return "dib", width, height // 2, bits


def dib_alpha(image):
    """The alpha values of a 32-bit DIB icon image, row by row from the bottom."""
    _, width, height, _, bits = struct.unpack_from("<IiiHH", image, 0)
    if bits != 32:
        raise PeError(f"{bits}-bit icon image has no alpha channel")
    pixels = image[40 : 40 + width * (height // 2) * 4]
    return pixels[3::4]


RT_STRING, RT_VERSION, RT_MANIFEST = 6, 16, 24
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
FIXED_FIELDS = ("signature", "struct_version", "file_version_ms", "file_version_ls",
                "product_version_ms", "product_version_ls", "flags_mask", "flags", "os",
                "type", "subtype", "date_ms", "date_ls")


def _one(res, kind, name):
    """The data of resource (kind, name) in its first language, or None."""
    langs = res.get(kind, {}).get(name)
    return next(iter(langs.values())) if langs else None


def manifest(pe):
    """The application manifest (resource 1 of RT_MANIFEST) as text, or None."""
    data = _one(pe.resources(), RT_MANIFEST, 1)
    return None if data is None else data.decode("utf-8")


def _align4(n):
    return (n + 3) & ~3


def _version_blocks(data, pos, end):
    """(key, value bytes, children start, block end) of the version blocks in data[pos:end]."""
    while pos + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, pos)
        if length == 0:
            return
        key_end = pos + 6
        while data[key_end : key_end + 2] != b"\0\0":
            key_end += 2
        key = data[pos + 6 : key_end].decode("utf-16-le")
        value_at = _align4(key_end + 2)
        value_size = value_length * 2 if kind == 1 else value_length
        yield key, data[value_at : value_at + value_size], _align4(value_at + value_size), pos + length
        pos = _align4(pos + length)


def version_info(pe):
    """({field: int} of VS_FIXEDFILEINFO, {name: text} of the string tables)
    read from the VERSIONINFO resource, or None without one."""
    data = _one(pe.resources(), RT_VERSION, 1)
    if data is None:
        return None
    (key, value, children, end), = _version_blocks(data, 0, len(data))
    if key != "VS_VERSION_INFO":
        raise PeError(f"version resource keyed {key!r}")
    fixed = dict(zip(FIXED_FIELDS, struct.unpack_from("<13I", value, 0)))
    if fixed["signature"] != VS_FIXEDFILEINFO_SIGNATURE:
        raise PeError("VS_FIXEDFILEINFO without its signature")
    strings = {}
    for key, _, at, block_end in _version_blocks(data, children, end):
        if key != "StringFileInfo":
            continue
        for _, _, table_at, table_end in _version_blocks(data, at, block_end):
            for name, text, _, _ in _version_blocks(data, table_at, table_end):
                strings[name] = text.decode("utf-16-le").rstrip("\0")
    return fixed, strings


def string_table(pe, language=0x409):
    """{id: text} of every RT_STRING string in one language (a LANGID:
    English (US) unless given; blocks of 16, block n holding ids 16 (n - 1)
    to 16 n - 1)."""
    out = {}
    for block, langs in pe.resources().get(RT_STRING, {}).items():
        if language not in langs:
            continue
        data, pos = langs[language], 0
        for i in range(16):
            (length,) = struct.unpack_from("<H", data, pos)
            if length:
                out[(block - 1) * 16 + i] = data[pos + 2 : pos + 2 + 2 * length].decode("utf-16-le")
            pos += 2 + 2 * length
    return out


def dib_pixels(image):
    """The (red, green, blue, alpha) pixels of a 32-bit DIB icon image, row by
    row from the top."""
    _, width, height, _, bits = struct.unpack_from("<IiiHH", image, 0)
    if bits != 32:
        raise PeError(f"{bits}-bit icon image")
    rows = height // 2
    pixels = image[40 : 40 + width * rows * 4]
    out = []
    for row in reversed(range(rows)):
        line = pixels[row * width * 4 : (row + 1) * width * 4]
        out.extend((line[i + 2], line[i + 1], line[i], line[i + 3]) for i in range(0, len(line), 4))
    return out
