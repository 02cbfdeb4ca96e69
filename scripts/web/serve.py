#!/usr/bin/python3
"""Serves the browser build (build/web) over HTTP, each file gzip-compressed when the browser
accepts it (make_site.py writes the .gz copies). Usage: serve.py FOLDER [ADDR:PORT]; port 0 picks
a free one. Prints "serving http://ADDR:PORT/" once it listens. --isolate adds the headers that make
the page cross-origin isolated, where browsers give finer timers (the benchmark uses it; the game
itself needs no shared memory)."""

import http.server
import os
import sys
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}


def make_handler(root: Path, isolate: bool):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):  # noqa: N802 (the server's method name)
            self.send_file(head_only=False)

        def do_HEAD(self):  # noqa: N802
            self.send_file(head_only=True)

        def send_file(self, head_only: bool):
            name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            path = (root / name).resolve()
            # Only files of the folder itself, never anything outside it.
            if path.parent != root or not path.is_file() or path.suffix == ".gz":
                self.send_error(404)
                return
            body_path = path
            gzipped = Path(str(path) + ".gz")
            use_gzip = "gzip" in self.headers.get("Accept-Encoding", "") and gzipped.is_file()
            if use_gzip:
                body_path = gzipped
            data = body_path.read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(path.suffix, "application/octet-stream"))
            if use_gzip:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(data)))
            # The service worker keeps the offline copy; the server always asks to revalidate.
            self.send_header("Cache-Control", "no-cache")
            if isolate:
                self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.end_headers()
            if not head_only:
                self.wfile.write(data)

        def log_message(self, fmt, *args):
            if os.environ.get("POMELIX_SERVE_QUIET") != "1":
                super().log_message(fmt, *args)

    return Handler


def main() -> int:
    args = [a for a in sys.argv[1:] if a != "--isolate"]
    isolate = len(args) != len(sys.argv) - 1
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(args[0]).resolve()
    if not (root / "index.html").is_file():
        print(f"serve: {root} has no index.html; run scripts/web.sh first", file=sys.stderr)
        return 1
    host, _, port = (args[1] if len(args) > 1 else "127.0.0.1:8080").rpartition(":")
    server = http.server.ThreadingHTTPServer((host or "127.0.0.1", int(port)), make_handler(root, isolate))
    print(f"serving http://{server.server_address[0]}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
