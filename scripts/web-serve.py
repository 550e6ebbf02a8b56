#!/usr/bin/env python3
"""Serves the browser build (build-web/) on 127.0.0.1:8080 with the headers it wants.

--host 0.0.0.0 lets a phone on the same network open it (off by default); --port picks the port
(0: a free one, printed); --services-url makes the bare address open the game pointed at those
online services. Only the regular files inside the folder are served; the game's files go out
gzipped to a browser that takes it (every browser does), as a web server would send them.
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import stat
import sys
import threading
import urllib.parse
from http import HTTPStatus


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the regular files of its folder and nothing else.

    The standard handler follows symbolic links wherever they lead and lists folders; with
    --host 0.0.0.0 that would show a phone on the network whatever a link in the build points at.
    Here every path is resolved to its real location first: outside the folder, or not a regular
    file (a device, a pipe), it is 404; a folder is its index.html or 403, never a listing.
    """

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    # Sent gzipped: text and the game's own binaries (PNG and JPEG are compressed already).
    compressible = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".css", ".svg", ".txt")

    def end_headers(self):
        # Cross-origin isolation (crossOriginIsolated in the page): browsers give shared memory, and
        # with it the threaded build, only to an isolated page. The online services answer the
        # page's requests with CORS, which an isolated page accepts.
        if self.server.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)

    def _inside(self, real):
        root = self.server.root
        return real == root or real.startswith(root + os.sep)

    def send_head(self):
        parts = urllib.parse.urlsplit(self.path)
        if self.server.services_url and parts.path in ("/", "/index.html") and not parts.query:
            # The bare address opens the game pointed at the local online services.
            self.send_response(HTTPStatus.FOUND)
            self.send_header("Location", "/?" + urllib.parse.urlencode({"services-url": self.server.services_url}))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        real = os.path.realpath(self.translate_path(self.path))
        if not self._inside(real):
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        if os.path.isdir(real):
            index = os.path.realpath(os.path.join(real, "index.html"))
            if not self._inside(index) or not os.path.isfile(index):
                self.send_error(HTTPStatus.FORBIDDEN, "Folders are not listed")
                return None
            parts = urllib.parse.urlsplit(self.path)
            if not parts.path.endswith("/"):
                # Relative addresses in the page need the slash.
                self.send_response(HTTPStatus.MOVED_PERMANENTLY)
                self.send_header("Location", urllib.parse.urlunsplit(
                    (parts[0], parts[1], parts[2] + "/", parts[3], parts[4])))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            real = index
        try:
            # Not blocking: opening a pipe would otherwise wait for a writer before the check.
            fd = os.open(real, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW | os.O_CLOEXEC)
        except OSError:
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        info = os.fstat(fd)
        if not stat.S_ISREG(info.st_mode):
            os.close(fd)
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        f = os.fdopen(fd, "rb")
        # The file's own tag (a rewritten file is a new one, whatever the clock says): a browser
        # that has this very file gets a 304 instead of the file again.
        zipped = real.endswith(self.compressible) and self._takes_gzip()
        etag = f'"{info.st_mtime_ns:x}-{info.st_size:x}-{info.st_ino:x}{"-gz" if zipped else ""}"'
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            f.close()
            self.send_response(HTTPStatus.NOT_MODIFIED)
            self.send_header("ETag", etag)
            self.end_headers()
            return None
        body = None
        if zipped:
            body = self.server.gzipped(real, info, f)
        self.send_response(HTTPStatus.OK)
        self.send_header("Content-type", self.guess_type(real))
        if body is not None:
            f.close()
            self.send_header("Content-Encoding", "gzip")
            f = io.BytesIO(body)
        self.send_header("Content-Length", str(len(body) if body is not None else info.st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", self.date_time_string(int(info.st_mtime)))
        self.end_headers()
        return f

    def _takes_gzip(self):
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            if name.strip().lower() in ("gzip", "*") and params.replace(" ", "") not in ("q=0", "q=0.0"):
                return True
        return False

    def list_directory(self, path):
        self.send_error(HTTPStatus.FORBIDDEN, "Folders are not listed")
        return None


class Server(http.server.ThreadingHTTPServer):
    """Keeps each file's gzipped form while the file is unchanged (the wasm takes a second)."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._gzipped = {}
        self._lock = threading.Lock()

    def gzipped(self, real, info, f):
        key = (real, info.st_mtime_ns, info.st_size, info.st_ino)
        with self._lock:
            hit = self._gzipped.get(key)
        if hit is None:
            hit = gzip.compress(f.read(), compresslevel=9, mtime=0)
            with self._lock:
                # One entry per path: an older build's copy goes.
                self._gzipped = {k: v for k, v in self._gzipped.items() if k[0] != real}
                self._gzipped[key] = hit
        return hit


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default="build-web")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--no-isolation", action="store_true",
                        help="serve without cross-origin isolation (the page then loads the single-threaded game)")
    parser.add_argument("--services-url", default="",
                        help="the online services the bare address points the game at (make web)")
    a = parser.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "index.html")):
        sys.exit(f"web-serve: {a.dir}/index.html is missing; run make web first")
    root = os.path.realpath(a.dir)
    server = Server((a.host, a.port), functools.partial(Handler, directory=root))
    server.root = root
    server.quiet = a.quiet
    server.isolated = not a.no_isolation
    if a.services_url and not a.services_url.startswith(("http://", "https://")):
        sys.exit(f"web-serve: --services-url takes an http:// or https:// address, not {a.services_url!r}")
    server.services_url = a.services_url
    shown = "localhost" if a.host == "127.0.0.1" else a.host
    print(f"web: serving {a.dir} on http://{shown}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
