#!/usr/bin/env python3
"""format_reader.py, a reader written from doc/format.md alone, against real containers of qz.

Usage: format_reader_test.py BUILD_DIR SOURCE_DIR. qz packs real files in a temporary directory
at every level; the page's reader must give their bytes back, refuse damaged copies with the
fault the page's table names, and name the same fault as qz -l --json for each of them.
"""
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD, SOURCE = sys.argv[1], sys.argv[2]
QZ = os.path.join(BUILD, "tools", "qz", "qz")
READER = os.path.join(SOURCE, "tests", "package", "format_reader.py")
ENV = dict(os.environ, TZ="UTC", LC_ALL="C", ASAN_OPTIONS="detect_leaks=0")

# The reader is imported from beside this file, where it lies in the source tree (which is
# left without a bytecode cache).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(READER))
import format_reader as reader  # noqa: E402


def text_bytes(size):
    """Words in lines, which the coder packs well, size bytes of them."""
    rng = random.Random(size)
    words = [b"ring", b"piece", b"chunk", b"match", b"literal", b"flag", b"group", b"header",
             b"\xe5\x9c\xa7\xe7\xb8\xae", b"0x0FEE", b"4078", b"zero"]
    out = bytearray()
    while len(out) < size:
        out += b" ".join(rng.choice(words) for _ in range(rng.randint(3, 12))) + b"\n"
    return bytes(out[:size])


def noise_bytes(size):
    return random.Random(size * 7 + 1).randbytes(size)


def restore(data, chunks=None):
    return reader.read_container(io.BytesIO(data), len(data), chunks)


def fault_of(data):
    try:
        restore(data)
    except reader.Fault as fault:
        return fault.name
    return None


def put32(data, at, value):
    out = bytearray(data)
    out[at:at + 4] = value.to_bytes(4, "little", signed=value < 0)
    return bytes(out)


def container(chunks, source_size=None, mark=True, date=19940315, time=134530):
    """A container written by hand: chunks are (method, payload, pieceLength)."""
    body = b"".join(m.to_bytes(2, "little") + len(p).to_bytes(4, "little")
                    + n.to_bytes(4, "little") + p for m, p, n in chunks)
    pieces = b""
    for m, p, _ in chunks:
        try:
            pieces += reader.decode_stream(p) if m == 2 else p
        except reader.Fault:
            pass
    header = bytearray(b"QZ\x02\x00")
    header += sum(len(p) for _, p, _ in chunks).to_bytes(4, "little")
    header += (len(pieces) if source_size is None else source_size).to_bytes(4, "little")
    header += (64 + len(body)).to_bytes(4, "little")
    header += b"HAND.TXT\0      \0"
    header += date.to_bytes(4, "little") + time.to_bytes(4, "little")
    header += reader.MARK if mark else b"Another writer's field\0\0"[:20]
    header += reader.crc32c(pieces).to_bytes(4, "little") if mark else b"\0\0\0\0"
    return bytes(header) + body


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="format-reader-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def pack(self, name, data, *options):
        """The container qz makes of a file holding data."""
        with open(self.path(name), "wb") as out:
            out.write(data)
        target = self.path(name + "".join(options) + ".qz")
        subprocess.run([QZ, "-q", *options, "-o", target, self.path(name)], env=ENV, check=True)
        with open(target, "rb") as packed:
            return packed.read()

    def qz_fault(self, data):
        """The fault qz -l --json names for a container holding data (None when sound)."""
        name = self.path("probe.qz")
        with open(name, "wb") as out:
            out.write(data)
        listed = subprocess.run([QZ, "-l", "--json", name], env=ENV, capture_output=True)
        return json.loads(listed.stdout.decode("utf-8").splitlines()[0])["fault"]

    def qz_restored(self, data):
        """What qz -d restores of a container holding data, or None when it refuses it."""
        name = self.path("probe.qz")
        with open(name, "wb") as out:
            out.write(data)
        restored = subprocess.run([QZ, "-q", "-d", "-c", name], env=ENV, capture_output=True)
        return restored.stdout if restored.returncode == 0 else None


ORIGINALS = {
    "empty": b"",
    "one_byte": b"x",
    "one_piece": text_bytes(65520),
    "one_piece_and_a_byte": text_bytes(65521),
    "text": text_bytes(300000),
    "noise": noise_bytes(140000),
    "zeros": bytes(200000),
}
LEVELS = ["-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9"]


class RestoresWhatQzPacks(Fixture):
    def test_every_original_at_the_default_level(self):
        for name, data in ORIGINALS.items():
            with self.subTest(name):
                chunks = []
                self.assertEqual(restore(self.pack(name, data), chunks), data)
                self.assertEqual(len(chunks), -(-len(data) // 65520))
                self.assertTrue(all(n == 65520 for _, _, n in chunks[:-1]))

    def test_text_at_every_level(self):
        data = ORIGINALS["text"] + ORIGINALS["zeros"][:70000] + ORIGINALS["noise"][:70000]
        streams = set()
        for level in LEVELS + ["--exact"]:
            with self.subTest(level):
                packed = self.pack("mixed", data, level)
                self.assertEqual(restore(packed), data)
                streams.add(packed[64:])
        self.assertGreater(len(streams), 2, "the levels all wrote one stream")

    def test_noise_is_stored_and_text_is_coded(self):
        chunks = []
        restore(self.pack("noise", ORIGINALS["noise"]), chunks)
        self.assertEqual({m for m, _, _ in chunks}, {0})
        self.assertTrue(all(p == n for _, p, n in chunks))
        chunks = []
        restore(self.pack("text", ORIGINALS["text"]), chunks)
        self.assertEqual({m for m, _, _ in chunks}, {2})

    def test_an_empty_original_has_a_header_alone(self):
        packed = self.pack("empty", b"")
        self.assertEqual(len(packed), 64)
        self.assertEqual(restore(packed), b"")

    def test_a_pipe_from_qz_through_the_command_line(self):
        data = ORIGINALS["text"][:150000]
        with open(self.path("piped"), "wb") as out:
            out.write(data)
        with open(self.path("piped"), "rb") as original:
            qz = subprocess.Popen([QZ, "-c"], stdin=original, stdout=subprocess.PIPE, env=ENV)
            done = subprocess.run([sys.executable, READER, "-"], stdin=qz.stdout,
                                  capture_output=True)
            qz.stdout.close()
            self.assertEqual(qz.wait(), 0)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, data)

    def test_the_pages_container_and_check_value(self):
        with open(os.path.join(SOURCE, "doc", "format.md"), encoding="utf-8") as page:
            text = page.read()
        block = re.search(r"<!-- example: container-ababab -->\n```hex\n(.*?)```", text, re.S)
        data = bytes.fromhex(" ".join(line.split(":", 1)[1]
                                      for line in block.group(1).splitlines()))
        self.assertEqual(restore(data), b"ABABABABAB")
        self.assertEqual(reader.crc32c(b"123456789"), 0xE3069283)
        self.assertEqual(reader.crc32c(b""), 0)


def flip(at, bit=0):
    def damage(data):
        out = bytearray(data)
        out[at(data) if callable(at) else at] ^= 1 << bit
        return bytes(out)
    return damage


DAMAGES = {
    # name: (what is done to a sound container of the text, the fault the page's table names)
    "cut_to_a_partial_header": (lambda d: d[:40], "HeaderCutShort"),
    "cut_short_by_a_byte": (lambda d: d[:-1], "SizeNotTheFiles"),
    "lengthened_by_a_byte": (lambda d: d + b"\0", "SizeNotTheFiles"),
    "writing_stopped_early": (lambda d: put32(d, 12, 0), "SizeNotTheFiles"),
    "magic_lower_case": (lambda d: b"qz" + d[2:], "MagicMissing"),
    "version_3": (lambda d: d[:2] + b"\x03\x00" + d[4:], "VersionUnsupported"),
    "payload_total_negative": (lambda d: put32(d, 4, -1), "SizeNegative"),
    "source_size_negative": (lambda d: put32(d, 8, -5), "SizeNegative"),
    "date_30_february": (lambda d: put32(d, 32, 20000230), "DateNotACalendarDate"),
    "date_29_february_2100": (lambda d: put32(d, 32, 21000229), "DateNotACalendarDate"),
    "date_before_1980": (lambda d: put32(d, 32, 19791231), "DateNotACalendarDate"),
    "time_minute_60": (lambda d: put32(d, 36, 126000), "TimeNotATimeOfDay"),
    "mark_one_bit_flipped": (flip(45, 3), "MarkDamaged"),
    "mark_zero_byte_flipped": (flip(59, 7), "MarkDamaged"),
    "method_3": (flip(64, 0), "MethodUnknown"),
    "payload_length_above_a_piece": (lambda d: put32(d, 66, 65521), "PayloadTooLong"),
    "literal_flipped": (flip(64 + 10 + 2, 0), "CheckValueDiffers"),
    "check_value_flipped": (flip(62, 4), "CheckValueDiffers"),
    "piece_length_wrong": (lambda d: put32(d, 70, 65519), "PieceLengthDiffers"),
    "recorded_size_one_more": (lambda d: put32(d, 8, reader.s32(d, 8) + 1),
                               "PiecesShortOfSourceSize"),
    "recorded_size_one_less": (lambda d: put32(d, 8, reader.s32(d, 8) - 1),
                               "PiecesPastSourceSize"),
}


class RefusesDamagedContainers(Fixture):
    def test_a_flipped_byte_of_a_stored_piece(self):
        sound = self.pack("noise", ORIGINALS["noise"])
        for at in (64 + 10, 64 + 10 + 65519, len(sound) - 1):
            with self.subTest(at):
                damaged = flip(at, 5)(sound)
                self.assertEqual(fault_of(damaged), "CheckValueDiffers")
                self.assertEqual(self.qz_fault(damaged), "CheckValueDiffers")

    def test_a_flipped_byte_of_a_code_stream_is_always_refused(self):
        sound = self.pack("text", ORIGINALS["text"])
        faults = {"StreamTooLong", "PieceLengthDiffers", "CheckValueDiffers"}
        for at in random.Random(5).sample(range(74, len(sound)), 40):
            with self.subTest(at):
                damaged = flip(at, at % 8)(sound)
                self.assertIn(fault_of(damaged), faults | {"MethodUnknown", "PayloadTooLong",
                                                           "PayloadCutShort"})

    def test_each_damage_gives_the_tables_fault_and_the_one_qz_names(self):
        sound = self.pack("text", ORIGINALS["text"])
        self.assertIsNone(fault_of(sound))
        for name, (damage, fault) in DAMAGES.items():
            with self.subTest(name):
                damaged = damage(sound)
                self.assertNotEqual(damaged, sound)
                self.assertEqual(fault_of(damaged), fault)
                self.assertEqual(self.qz_fault(damaged), fault)

    def test_the_command_line_prints_the_fault_and_writes_nothing(self):
        damaged = self.pack("text", ORIGINALS["text"])[:-1]
        with open(self.path("cut.qz"), "wb") as out:
            out.write(damaged)
        done = subprocess.run([sys.executable, READER, self.path("cut.qz"), "-o",
                               self.path("out")], capture_output=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"FAULT: SizeNotTheFiles (not a container)", done.stderr)
        self.assertFalse(os.path.exists(self.path("out")))

    def test_a_pipe_cut_short_or_recording_too_little(self):
        sound = self.pack("text", ORIGINALS["text"])
        cases = {
            "cut_inside_a_payload": (sound[:1000], "PayloadCutShort"),
            "cut_after_a_chunk": (sound[:64 + 10 + reader.s32(sound, 66)],
                                  "SizeNotTheBytesRead"),
            "size_recorded_too_small": (put32(sound, 12, 5000), "PayloadPastContainerSize"),
            "writing_stopped_early": (put32(sound, 12, 0), "PayloadPastContainerSize"),
        }
        for name, (data, fault) in cases.items():
            with self.subTest(name):
                done = subprocess.run([sys.executable, READER, "-"], input=data,
                                      capture_output=True)
                self.assertEqual(done.returncode, 1)
                self.assertIn(f"FAULT: {fault} ".encode(), done.stderr)
                self.assertEqual(done.stdout, b"")

    def test_standard_input_from_a_file_is_measured_as_a_file(self):
        with open(self.path("cut.qz"), "wb") as out:
            out.write(self.pack("text", ORIGINALS["text"])[:1000])
        for command in ([sys.executable, READER, "-"], [QZ, "-t", "-"]):
            with self.subTest(command[-2]), open(self.path("cut.qz"), "rb") as cut:
                done = subprocess.run(command, stdin=cut, capture_output=True, env=ENV)
                self.assertEqual(done.returncode, 1)
                self.assertRegex(done.stdout + done.stderr,
                                 b"SizeNotTheFiles|is not the file's size")

    def test_bytes_after_the_last_chunk_count_as_read_on_a_pipe(self):
        sound = container([(0, b"abc", 3)])
        for counted, fault in ((5, None), (0, "SizeNotTheBytesRead")):
            with self.subTest(counted=counted):
                data = put32(sound + b"\0" * 5, 12, len(sound) + counted)
                done = subprocess.run([sys.executable, READER, "-"], input=data,
                                      capture_output=True)
                if fault is None:
                    self.assertEqual((done.returncode, done.stdout), (0, b"abc"))
                    continue
                self.assertEqual(done.returncode, 1)
                self.assertIn(f"FAULT: {fault} ".encode(), done.stderr)
                self.assertEqual(done.stdout, b"")


class WhatThePageLeavesToTheReader(Fixture):
    """Containers no writer makes, where the page's words decide; qz must agree with them."""

    def agree(self, data, restored):
        self.assertEqual(restore(data), restored)
        self.assertEqual(self.qz_restored(data), restored)

    def test_a_stream_cut_inside_a_group_or_a_match(self):
        # ABABABAB...: the half match after the literals is dropped
        self.agree(container([(2, b"\x03\x41\x42\xEE", 2)]), b"AB")
        self.agree(container([(2, b"\x03\x41\x42", 2)]), b"AB")

    def test_positions_4078_to_4095_of_a_fresh_ring_read_as_zeros(self):
        self.agree(container([(2, b"\x00\xF0\xF0", 3)]), bytes(3))

    def test_a_match_wrapping_round_the_ring(self):
        # a literal at 4078, then 18 bytes from 4095 on: 4095, 0 to 16
        self.agree(container([(2, b"\x01\x41\xFF\xFF", 19)]), b"A" + bytes(18))

    def test_without_the_mark_the_piece_lengths_are_not_checked(self):
        self.agree(container([(2, b"\x03\x41\x42\xEE\xF5", 3)], mark=False), b"AB" * 5)

    def test_odd_seconds_are_a_time_of_day(self):
        self.agree(container([(0, b"abc", 3)], time=134531), b"abc")

    def test_a_29_february_of_a_leap_year_and_the_last_day(self):
        self.agree(container([(0, b"abc", 3)], date=20000229), b"abc")
        self.agree(container([(0, b"abc", 3)], date=21071231), b"abc")

    def test_a_stream_of_exactly_65520_bytes_and_one_more(self):
        items = b"\x00" + b"\xDC\xFF" * 8
        full = items * 455  # 455 groups of 8 matches of 18
        self.agree(container([(2, full, 65520)]), bytes(65520))
        data = container([(2, full + b"\x01\x00", 65521)])
        self.assertEqual(fault_of(data), "StreamTooLong")
        self.assertEqual(self.qz_fault(data), "StreamTooLong")

    def test_fewer_than_ten_bytes_after_the_last_chunk(self):
        sound = container([(0, b"abc", 3)])
        stray = put32(sound + b"\0" * 5, 12, len(sound) + 5)
        self.assertEqual(restore(stray), b"abc")
        self.assertEqual(self.qz_restored(stray), b"abc")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
