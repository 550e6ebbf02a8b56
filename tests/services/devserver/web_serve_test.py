#!/usr/bin/env python3
"""scripts/web-serve.py serves the regular files of its folder and nothing else.

Run by CTest (web_serve_serves_only_its_folder): web_serve_test.py [path/to/web-serve.py]
"""
import http.client
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                      pathlib.Path(__file__).resolve().parents[3] / "scripts" / "web-serve.py")
SECRET = "not for the web"


class WebServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="web-serve-test-"))
        root = cls.work / "build-web"
        outside = cls.work / "outside"
        for d in (root / "empty", root / "level", outside):
            d.mkdir(parents=True)
        (root / "index.html").write_text("<html>game</html>")
        (root / "ragdoll.js").write_text("let game;")
        (root / "level" / "index.html").write_text("<html>level</html>")
        (outside / "secret.txt").write_text(SECRET)
        (root / "same.js").symlink_to(root / "ragdoll.js")
        (root / "leak.txt").symlink_to(outside / "secret.txt")
        (root / "leakdir").symlink_to(outside)
        (root / "etc").symlink_to("/etc")
        os.mkfifo(root / "pipe")
        cls.server = subprocess.Popen(
            [sys.executable, str(SCRIPT), "--dir", str(root), "--port", "0", "--quiet"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = cls.server.stdout.readline()
        found = re.search(r":(\d+)/", line)
        if not found:
            cls.server.kill()
            raise RuntimeError(f"web-serve did not start: {line}{cls.server.stdout.read()}")
        cls.port = int(found.group(1))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        shutil.rmtree(cls.work)

    def fetch(self, path, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path)
            reply = connection.getresponse()
            return reply.status, dict(reply.getheaders()), reply.read().decode(errors="replace")
        finally:
            connection.close()

    def test_files_of_the_folder_are_served_with_their_headers(self):
        for path, body in (("/", "<html>game</html>"), ("/ragdoll.js", "let game;"),
                           ("/same.js", "let game;"), ("/level/", "<html>level</html>")):
            with self.subTest(path=path):
                status, headers, got = self.fetch(path)
                self.assertEqual(status, 200)
                self.assertEqual(got, body)
                self.assertEqual(headers["Cross-Origin-Opener-Policy"], "same-origin")
        status, headers, _ = self.fetch("/ragdoll.js", "HEAD")
        self.assertEqual((status, headers["Content-Length"]), (200, "9"))
        self.assertEqual(headers["Content-type"], "text/javascript")
        status, headers, _ = self.fetch("/level")
        self.assertEqual((status, headers["Location"]), (301, "/level/"))

    def test_nothing_outside_the_folder_and_nothing_but_regular_files(self):
        for path, status in (("/leak.txt", 404), ("/leakdir/secret.txt", 404), ("/etc/passwd", 404),
                             ("/../outside/secret.txt", 404), ("/%2e%2e/outside/secret.txt", 404),
                             ("/pipe", 404), ("/missing.js", 404), ("/leakdir/", 404),
                             ("/empty/", 403), ("/empty", 403)):
            with self.subTest(path=path):
                got_status, _, body = self.fetch(path)
                self.assertEqual(got_status, status)
                self.assertNotIn(SECRET, body)
                self.assertNotIn("root:", body)
                self.assertNotIn("Directory listing", body)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
