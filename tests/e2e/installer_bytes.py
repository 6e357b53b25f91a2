"""The bytes of installers that qpkmake wrote: where the payload section and
its parts lie, the engine's checksum, and damaged copies, for the tests that
show how the engine meets a damaged installer."""
import struct

# The start value of the additive checksum of scripts, data blocks and files.
CHECKSUM_START = 0x79E2BC9D


def payload_offset(data):
    """The file offset of the .qpku section's raw data."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    table = pe + 24 + struct.unpack_from("<H", data, pe + 20)[0]
    for i in range(count):
        entry = table + 40 * i
        if data[entry:entry + 8].rstrip(b"\0") == b".qpku":
            return struct.unpack_from("<I", data, entry + 20)[0]
    raise ValueError("no payload section")


def archive_checksum(data):
    """Little-endian words, then the signed tail bytes, then the length."""
    total = CHECKSUM_START
    whole = len(data) & ~3
    for (word,) in struct.iter_unpack("<I", bytes(data[:whole])):
        total += word
    for byte in data[whole:]:
        total += byte - 256 if byte >= 128 else byte
    return (total + len(data)) & 0xFFFFFFFF


class Payload:
    """The header fields of one installer's payload and where its data block lies."""

    def __init__(self, data):
        self.start = payload_offset(data)
        s = self.start
        (self.script_size, self.payload_length, self.file_count, self.data_block_size) = (
            struct.unpack_from("<i", data, s + 8)[0], struct.unpack_from("<i", data, s + 20)[0],
            struct.unpack_from("<i", data, s + 24)[0], struct.unpack_from("<i", data, s + 28)[0])
        self.sizes_at = s + 36
        self.data_at = s + 36 + 4 * self.file_count + self.script_size

    def file_sizes(self, data):
        return [struct.unpack_from("<i", data, self.sizes_at + 4 * i)[0] for i in range(self.file_count)]

    def fix_data_checksum(self, data):
        """Makes the header's data block checksum match the block as it is now."""
        block = data[self.data_at:self.data_at + self.data_block_size]
        struct.pack_into("<I", data, self.start + 32, archive_checksum(block))


def damaged_copy(source, target, change):
    """A copy of source with change(data, Payload) applied."""
    data = bytearray(open(source, "rb").read())
    change(data, Payload(data))
    with open(target, "wb") as out:
        out.write(data)
    return target


CORRUPT = ("This installation program is corrupt.  This is usually caused by a faulty download, but it can "
           "also be caused by a virus on your computer.  The installation cannot proceed.\r\n\r\n"
           "Delete the corrupted installer (to prevent caching), then re-download it.  If the problem persists, "
           "check your system for viruses.\r\n\r\nError code: %d")


def error_code_drawn(log, code):
    """Whether the box drew the line "Error code: <code>". Wine cuts the traced
    box text, so the code is read from the font trace, which shows every line
    the box draws."""
    return "NtGdiExtTextOutW" in log and ('L"Error code: %d"' % code) in log
