#!/usr/bin/env python3
"""A QZ reader written from doc/format.md alone, to show that the page is enough for one.

Usage: format_reader.py CONTAINER|-  [-o OUT]
Restores the container (a file, or a pipe given as '-') and writes the restored bytes to
standard output (or OUT), or prints the first fault the page's table names, as
'FAULT: <name> (<message>)' on standard error, and exits with status 1. Nothing is written
before every check has passed.

It uses nothing of the project but the page: the header, the chunks, the code stream over a
zero-filled ring, the reader's checks in the table's order, and the check value of bytes 40 to
63.
"""
import os
import stat
import sys

HEADER_SIZE = 64
CHUNK_HEADER_SIZE = 10
PIECE_MAX = 65520
RING_SIZE = 4096
RING_START = RING_SIZE - 18
MARK = b"Tarvolk QZ check v1\0"

NOT_A_CONTAINER = "not a container"
UNSUPPORTED = "unsupported version"
READ_FAILED = "75"
READ_ALL = "77"


class Fault(Exception):
    def __init__(self, name, message):
        super().__init__(name)
        self.name = name
        self.message = message


def crc32c_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0x82F63B78 if c & 1 else c >> 1
        table.append(c)
    return table


CRC_TABLE = crc32c_table()


def crc32c(data, crc=0):
    """Continues a CRC-32C over data; crc32c(b"") is 0, crc32c(b"123456789") is 0xE3069283."""
    c = crc ^ 0xFFFFFFFF
    table = CRC_TABLE
    for b in data:
        c = table[(c ^ b) & 0xFF] ^ (c >> 8)
    return c ^ 0xFFFFFFFF


def u16(data, at):
    return data[at] | data[at + 1] << 8


def s32(data, at):
    """A 32-bit field, compared as a signed number."""
    return int.from_bytes(data[at:at + 4], "little", signed=True)


def decode_stream(payload):
    """The piece a method-2 payload gives, from a fresh ring (all zeros, write position 4078).

    Stops at the end of the payload, also inside a group, dropping a match cut in half; a
    stream that would give more than 65520 bytes is the fault StreamTooLong."""
    ring = bytearray(RING_SIZE)
    r = RING_START
    out = bytearray()
    i, n = 0, len(payload)
    while i < n:
        flags = payload[i]
        i += 1
        for bit in range(8):
            if i >= n:
                break
            if flags >> bit & 1:
                if len(out) >= PIECE_MAX:
                    raise Fault("StreamTooLong", READ_FAILED)
                c = payload[i]
                i += 1
                out.append(c)
                ring[r] = c
                r = (r + 1) & (RING_SIZE - 1)
            else:
                if i + 1 >= n:
                    i = n  # a match reference cut in half is dropped
                    break
                lo, hi = payload[i], payload[i + 1]
                i += 2
                p = lo | (hi & 0xF0) << 4
                length = (hi & 0x0F) + 3
                if len(out) + length > PIECE_MAX:
                    raise Fault("StreamTooLong", READ_FAILED)
                for k in range(length):
                    c = ring[(p + k) & (RING_SIZE - 1)]
                    out.append(c)
                    ring[r] = c
                    r = (r + 1) & (RING_SIZE - 1)
    return bytes(out)


def is_calendar_date(value):
    year, month, day = value // 10000, value // 100 % 100, value % 100
    if not 1980 <= year <= 2107 or not 1 <= month <= 12:
        return False
    leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
    days = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
    return 1 <= day <= days


def is_time_of_day(value):
    if value < 0:
        return False
    hours, minutes, seconds = value // 10000, value // 100 % 100, value % 100
    return hours <= 23 and minutes <= 59 and seconds <= 59


def bits_differing(a, b):
    return sum(bin(x ^ y).count("1") for x, y in zip(a, b))


class Source:
    """The container read front to back, counting the bytes read."""

    def __init__(self, stream):
        self.stream = stream
        self.read_so_far = 0

    def read(self, size):
        """Up to size bytes; fewer only at the end of the file. OSError is a read error."""
        parts, wanted = [], size
        while wanted:
            part = self.stream.read(wanted)
            if not part:
                break
            parts.append(part)
            wanted -= len(part)
        data = b"".join(parts)
        self.read_so_far += len(data)
        return data


def read_container(stream, file_size, chunks=None):
    """The restored bytes of the container on stream, or raises the first Fault.

    file_size is the container's size measured beforehand, or None for a pipe, where the
    recorded size is checked against what is read instead. A list given as chunks receives
    (method, payloadLength, pieceLength) of each chunk read."""
    source = Source(stream)
    on_pipe = file_size is None

    # the header
    try:
        header = source.read(HEADER_SIZE)
    except OSError:
        raise Fault("HeaderUnreadable", NOT_A_CONTAINER)
    if len(header) < HEADER_SIZE:
        raise Fault("HeaderCutShort", NOT_A_CONTAINER)
    if header[0:2] != b"QZ":
        raise Fault("MagicMissing", NOT_A_CONTAINER)
    payload_total, source_size, container_size = s32(header, 4), s32(header, 8), s32(header, 12)
    if not on_pipe and container_size != file_size:
        raise Fault("SizeNotTheFiles", NOT_A_CONTAINER)
    if u16(header, 2) != 2:
        raise Fault("VersionUnsupported", UNSUPPORTED)
    if payload_total < 0 or source_size < 0 or container_size < 0:
        raise Fault("SizeNegative", NOT_A_CONTAINER)
    if not is_calendar_date(s32(header, 32)):
        raise Fault("DateNotACalendarDate", NOT_A_CONTAINER)
    if not is_time_of_day(s32(header, 36)):
        raise Fault("TimeNotATimeOfDay", NOT_A_CONTAINER)
    differing = bits_differing(header[40:60], MARK)
    if 1 <= differing <= 8:
        raise Fault("MarkDamaged", NOT_A_CONTAINER)
    verified = differing == 0

    # each chunk
    restored = bytearray()
    while True:
        try:
            chunk_header = source.read(CHUNK_HEADER_SIZE)
        except OSError:
            raise Fault("ChunkHeaderUnreadable", READ_FAILED)
        if len(chunk_header) < CHUNK_HEADER_SIZE:
            break
        method = u16(chunk_header, 0)
        payload_length = s32(chunk_header, 2)
        piece_length = s32(chunk_header, 6)
        if method not in (0, 2):
            raise Fault("MethodUnknown", UNSUPPORTED)
        if not 0 <= payload_length <= PIECE_MAX:
            raise Fault("PayloadTooLong", READ_FAILED)
        if chunks is not None:
            chunks.append((method, payload_length, piece_length))
        try:
            payload = source.read(payload_length)
        except OSError:
            raise Fault("PayloadUnreadable", READ_FAILED)
        if len(payload) < payload_length:
            raise Fault("PayloadCutShort", READ_FAILED)
        if on_pipe and source.read_so_far > container_size:
            raise Fault("PayloadPastContainerSize", NOT_A_CONTAINER)
        piece = decode_stream(payload) if method == 2 else payload
        if verified and len(piece) != piece_length:
            raise Fault("PieceLengthDiffers", READ_FAILED)
        restored += piece
        if len(restored) > source_size:
            raise Fault("PiecesPastSourceSize", READ_ALL)

    # the end
    if on_pipe and source.read_so_far != container_size:
        raise Fault("SizeNotTheBytesRead", NOT_A_CONTAINER)
    if len(restored) < source_size:
        raise Fault("PiecesShortOfSourceSize", READ_ALL)
    if verified and crc32c(restored) != int.from_bytes(header[60:64], "little"):
        raise Fault("CheckValueDiffers", READ_FAILED)
    return bytes(restored)


def main(argv):
    args = argv[1:]
    out_name = None
    if len(args) == 3 and args[1] == "-o":
        out_name = args[2]
        args = args[:1]
    if len(args) != 1:
        print("usage: format_reader.py CONTAINER|- [-o OUT]", file=sys.stderr)
        return 2
    try:
        if args[0] == "-":
            stream = sys.stdin.buffer
            mode = os.fstat(stream.fileno()).st_mode
            size = os.fstat(stream.fileno()).st_size if stat.S_ISREG(mode) else None
            restored = read_container(stream, size)
        else:
            with open(args[0], "rb") as stream:
                restored = read_container(stream, os.fstat(stream.fileno()).st_size)
    except Fault as fault:
        print(f"FAULT: {fault.name} ({fault.message})", file=sys.stderr)
        return 1
    if out_name is None:
        sys.stdout.buffer.write(restored)
    else:
        with open(out_name, "wb") as out:
            out.write(restored)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
