#!/usr/bin/env python3
"""The Python client of doc/channel.md, taken from the page itself, against the real tarvolk.

Usage: channel_doc_test.py BUILD_DIR SOURCE_DIR. Each test runs the program headless in a
private world (its own channel directory and drive C:) and the page's client as a child process
in that world, as a reader of the page would run it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BUILD, SOURCE = sys.argv[1], sys.argv[2]


def page_client():
    """The page's one block marked client.py."""
    with open(os.path.join(SOURCE, "doc", "channel.md"), encoding="utf-8") as page:
        text = page.read()
    blocks = re.findall(r"<!-- example: client\.py -->\n```python\n(.*?)\n```\n", text, re.S)
    if len(blocks) != 1:
        raise AssertionError(f"doc/channel.md has {len(blocks)} client.py blocks, not one")
    return blocks[0] + "\n"


class PageClient(unittest.TestCase):
    def setUp(self):
        self.world = tempfile.mkdtemp(prefix="channel-doc-")
        self.addCleanup(shutil.rmtree, self.world, True)
        self.run_dir = os.path.join(self.world, "run")
        self.drive = os.path.join(self.world, "c")
        os.mkdir(self.run_dir, 0o700)
        os.mkdir(self.drive)
        self.client = os.path.join(self.world, "client.py")
        with open(self.client, "w", encoding="utf-8") as out:
            out.write(page_client())
        self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        self.env.update(QORWIN_RUNTIME_DIR=self.run_dir, QORWIN_DISPLAY="headless",
                        QORWIN_DRIVES=f"c={self.drive};z=/", TZ="UTC",
                        XDG_DATA_HOME=os.path.join(self.world, "data"),
                        ASAN_OPTIONS="detect_leaks=0")
        self.env.pop("QORWIN_BOX_ANSWERS", None)
        self.program_err = open(os.path.join(self.world, "tarvolk.err"), "w")
        self.addCleanup(self.program_err.close)
        self.program = subprocess.Popen([os.path.join(BUILD, "shell", "tarvolk")], env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.program_err)
        self.addCleanup(self.stop_program)
        deadline = time.monotonic() + 20
        while not any(name.endswith(".sock") for name in os.listdir(self.run_dir)):
            self.assertIsNone(self.program.poll(), "tarvolk ended at its start")
            self.assertLess(time.monotonic(), deadline, "tarvolk made no socket")
            time.sleep(0.02)

    def stop_program(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()

    def client_run(self, *arguments):
        return subprocess.run([sys.executable, self.client, *arguments], env=self.env,
                              capture_output=True, text=True, timeout=120)

    def qz(self, *arguments):
        return subprocess.run([os.path.join(BUILD, "tools", "qz", "qz"), *arguments],
                              env=self.env, capture_output=True, timeout=120)

    @staticmethod
    def read(path):
        with open(path, "rb") as file:
            return file.read()

    def write(self, name, data):
        path = os.path.join(self.drive, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def test_compresses_and_restores_like_qz(self):
        data = b"".join(b"line %d of the notes\n" % i for i in range(20000))
        source = self.write("notes.txt", data)
        container = os.path.join(self.drive, "notes.qz")
        packed = self.client_run("compress", source, container)
        self.assertEqual(packed.returncode, 0, packed.stderr)
        self.assertEqual(int(packed.stdout), os.path.getsize(container))
        self.assertEqual(self.read(container), self.qz("pack", "-c", source).stdout)
        back = os.path.join(self.drive, "back.txt")
        restored = self.client_run("restore", container, back)
        self.assertEqual(restored.returncode, 0, restored.stderr)
        self.assertEqual(int(restored.stdout), len(data))
        self.assertEqual(self.read(back), data)

    def test_names_with_blanks_and_commas_are_quoted(self):
        source = self.write("my notes, old.txt", b"blank and comma " * 500)
        container = os.path.join(self.drive, "packed notes.qz")
        packed = self.client_run("compress", source, container)
        self.assertEqual(packed.returncode, 0, packed.stderr)
        self.assertGreater(int(packed.stdout), 64)
        self.assertTrue(os.path.exists(container))

    def test_a_failed_restore_gives_minus_one(self):
        container = self.write("broken.qz", b"QZ\x02\x00 this is no container")
        restored = self.client_run("restore", container, os.path.join(self.drive, "x.txt"))
        self.assertEqual(restored.returncode, 0, restored.stderr)
        self.assertEqual(restored.stdout.strip(), "-1")
        self.assertFalse(os.path.exists(os.path.join(self.drive, "x.txt")))

    def test_close_ends_the_program(self):
        closed = self.client_run("close")
        self.assertEqual(closed.returncode, 0, closed.stderr)
        self.assertEqual(closed.stdout.strip(), "0")
        self.assertEqual(self.program.wait(timeout=20), 0)
        self.assertEqual([n for n in os.listdir(self.run_dir) if n.endswith(".sock")], [])
        # With the program gone, nobody has the window.
        again = self.client_run("close")
        self.assertNotEqual(again.returncode, 0)
        self.assertIn("no running program has a window of class Tarvolk", again.stderr)

    def test_a_socket_left_by_a_program_that_died_is_skipped(self):
        self.program.kill()
        self.program.wait()
        self.program = subprocess.Popen([os.path.join(BUILD, "shell", "tarvolk")], env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while True:
            answer = self.client_run("compress", self.write("a.txt", b"a" * 100),
                                     os.path.join(self.drive, "a.qz"))
            if answer.returncode == 0:
                break
            self.assertLess(time.monotonic(), deadline, answer.stderr)
            time.sleep(0.05)
        self.assertGreater(int(answer.stdout), 64)

    def test_a_channel_directory_open_to_others_is_refused(self):
        os.chmod(self.run_dir, 0o755)
        closed = self.client_run("close")
        self.assertNotEqual(closed.returncode, 0)
        self.assertIn("is not a private directory", closed.stderr)
        self.assertIsNone(self.program.poll())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
