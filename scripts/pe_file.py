"""A small reader of Windows PE files, standard library only: the machine, the
alignments and sections, the symbol count, the imported DLLs, the export
names and the version resource. It reads the file's own structures, so what it
answers does not depend on how a tool of the day prints them. Every offset is
checked against the file: a damaged or foreign file raises PeError.
"""
import struct
from dataclasses import dataclass, field

# The objdump names of the two formats the project builds: (machine, optional header magic).
FORMATS = {(0x8664, 0x20B): "pei-x86-64", (0x14C, 0x10B): "pei-i386"}
EXPORT, IMPORT, RESOURCE, DELAY_IMPORT = 0, 1, 2, 13
RT_VERSION = 16
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


class PeError(Exception):
    pass


@dataclass
class Section:
    name: str
    rva: int
    virtual_size: int
    raw_offset: int
    raw_size: int


@dataclass
class VersionInfo:
    file_version: tuple       # the fixed file information's four numbers
    product_version: tuple
    strings: list = field(default_factory=list)  # (name, text) of every string table, in order


class PeFile:
    def __init__(self, data):
        self.data = data
        if self._u16(0) != 0x5A4D:
            raise PeError("no MZ header")
        pe = self._u32(0x3C)
        if self._bytes(pe, 4) != b"PE\0\0":
            raise PeError("no PE signature")
        machine, count, _, symbols_at, symbol_count, optional_size, _ = struct.unpack_from(
            "<HHIIIHH", self._bytes(pe + 4, 20))
        optional = pe + 24
        magic = self._u16(optional)
        self.format = FORMATS.get((machine, magic), f"machine {machine:#x}, magic {magic:#x}")
        self.section_alignment, self.file_alignment = struct.unpack_from("<II", self._bytes(optional + 32, 8))
        # The data directories follow the fields both kinds share, 16 bytes further in PE32+.
        directories_at = optional + (112 if magic == 0x20B else 96)
        directory_count = min(self._u32(directories_at - 4), (optional + optional_size - directories_at) // 8)
        self.directories = [struct.unpack_from("<II", self._bytes(directories_at + 8 * i, 8))
                            for i in range(directory_count)]
        self.symbol_count = symbol_count
        # Names longer than eight bytes stand in the string table after the symbols ("/offset").
        strings_at = symbols_at + 18 * symbol_count
        self.sections = []
        for i in range(count):
            raw = self._bytes(optional + optional_size + 40 * i, 40)
            name = raw[:8].rstrip(b"\0")
            if name.startswith(b"/") and name[1:].isdigit() and symbols_at:
                name = self._c_string(strings_at + int(name[1:]))
            vsize, rva, raw_size, raw_offset = struct.unpack_from("<IIII", raw, 8)
            self.sections.append(Section(name.decode("latin-1"), rva, vsize, raw_offset, raw_size))

    @classmethod
    def open(cls, path):
        with open(path, "rb") as f:
            return cls(f.read())

    # --- bounded reads ---------------------------------------------------------

    def _bytes(self, offset, size):
        if offset < 0 or size < 0 or offset + size > len(self.data):
            raise PeError(f"{size} bytes at {offset:#x} lie outside the file")
        return self.data[offset:offset + size]

    def _u16(self, offset):
        return struct.unpack("<H", self._bytes(offset, 2))[0]

    def _u32(self, offset):
        return struct.unpack("<I", self._bytes(offset, 4))[0]

    def _c_string(self, offset):
        end = self.data.find(b"\0", offset)
        if offset < 0 or end < 0:
            raise PeError(f"no string at {offset:#x}")
        return self.data[offset:end]

    def offset_of(self, rva):
        """The file offset of an address of the loaded image."""
        for s in self.sections:
            if s.rva <= rva < s.rva + max(s.virtual_size, s.raw_size) and rva - s.rva < s.raw_size:
                return s.raw_offset + rva - s.rva
        raise PeError(f"address {rva:#x} is in no section's file data")

    def _name_at(self, rva):
        return self._c_string(self.offset_of(rva)).decode("latin-1")

    def directory(self, index):
        """(address, size) of a data directory; (0, 0) when absent."""
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def section_data(self, name):
        for s in self.sections:
            if s.name == name:
                return self._bytes(s.raw_offset, min(s.raw_size, s.virtual_size or s.raw_size))
        return None

    # --- tables ----------------------------------------------------------------

    def imports(self):
        """The names of the DLLs the import table and the delay import table name."""
        names = []
        for index, size, name_field in ((IMPORT, 20, 12), (DELAY_IMPORT, 32, 4)):
            rva, _ = self.directory(index)
            if not rva:
                continue
            at = self.offset_of(rva)
            # The table ends with an empty entry, as the loader reads it (the directory's size may say less).
            for i in range((len(self.data) - at) // size + 1):
                entry = self._bytes(at + size * i, size)
                if not any(entry):
                    break
                names.append(self._name_at(struct.unpack_from("<I", entry, name_field)[0]))
        return names

    def exports(self):
        """The names of the export table, in its order (sorted, as the loader searches it)."""
        rva, _ = self.directory(EXPORT)
        if not rva:
            return []
        at = self.offset_of(rva)
        name_count, _, names_rva = struct.unpack_from("<III", self._bytes(at + 24, 12))
        if not name_count:
            return []
        names_at = self.offset_of(names_rva)
        return [self._name_at(self._u32(names_at + 4 * i)) for i in range(name_count)]

    def version_info(self):
        """The first version resource, or None."""
        base_rva, _ = self.directory(RESOURCE)
        if not base_rva:
            return None
        base = self.offset_of(base_rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self._bytes(base + directory + 12, 4))
            for i in range(named + numbered):
                yield struct.unpack_from("<II", self._bytes(base + directory + 16 + 8 * i, 8))

        # Type, then name, then language: the first of each below RT_VERSION.
        node = next((to for key, to in entries(0) if key == RT_VERSION), None)
        for _ in range(2):
            if node is None or not node & 0x80000000:
                return None
            node = next((to for _, to in entries(node & 0x7FFFFFFF)), None)
        if node is None or node & 0x80000000:
            return None
        data_rva, size = struct.unpack_from("<II", self._bytes(base + node, 8))
        block = self._bytes(self.offset_of(data_rva), size)
        return parse_version_block(block)


def parse_version_block(block):
    """VS_VERSIONINFO: the fixed file information and the texts of its string tables."""
    def header(at, end):
        """(key, offset of the value, value length field, end) of the block at `at`."""
        if at + 6 > end:
            raise PeError("a version block runs past its parent")
        length, value_length = struct.unpack_from("<HH", block, at)
        stop = at + length
        if length < 6 or stop > end:
            raise PeError("a version block runs past its parent")
        key_end = at + 6
        while key_end + 1 < stop and block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        return block[at + 6:key_end].decode("utf-16-le", "replace"), (key_end + 2 + 3) & ~3, value_length, stop

    def children(first, stop):
        at = (first + 3) & ~3
        while at + 6 <= stop:
            child = header(at, stop)
            yield child
            at = (child[3] + 3) & ~3

    key, value_at, value_length, stop = header(0, len(block))
    if key != "VS_VERSION_INFO":
        raise PeError(f"a version resource named {key!r}")
    value = block[value_at:min(value_at + value_length, stop)]
    if len(value) < 24 or struct.unpack_from("<I", value)[0] != FIXED_FILE_INFO_SIGNATURE:
        raise PeError("a version resource without its fixed file information")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", value, 8)
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)  # noqa: E731
    info = VersionInfo(split(file_ms, file_ls), split(product_ms, product_ls))
    # StringFileInfo holds string tables (one per language), which hold the texts.
    for child_key, child_at, _, child_stop in children(value_at + value_length, stop):
        if child_key != "StringFileInfo":
            continue
        for _, table_at, _, table_stop in children(child_at, child_stop):
            for name, text_at, _, text_stop in children(table_at, table_stop):
                # A text's length field counts characters, or bytes by some writers: it runs to its NUL.
                text = block[text_at:text_stop].decode("utf-16-le", "replace").split("\0", 1)[0]
                info.strings.append((name, text))
    return info
