#!/usr/bin/python3
"""Puts the browser build together: the game's .js and .wasm, its content packed for emscripten's
file system (with the Chinese font cut down to the glyphs the game can show), the page with its
manifest, icons and service worker, and a gzip copy of each file for the server."""

import argparse
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PAGE = ROOT / "engine/platform/web"
FONT_SOURCE = Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")  # fonts-wqy-microhei
FONT_IN_PACKAGE = "/fonts/PomelixCJK.ttf"  # engine/platform/Platform.cpp opens it there
FILE_PACKAGER = Path("/usr/share/emscripten/tools/file_packager.py")
TEXT_SUFFIXES = {".json", ".txt", ".cpp", ".h"}
# Folders whose text can reach the screen: the content, and literals in the game and engine code.
TEXT_FOLDERS = ["assets", "engine", "shell", "data", "gameplay", "flow", "screens", "services", "presentation", "app"]


def glyphs_used(root: Path) -> str:
    """Every character of the content's and the code's texts, plus printable ASCII."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in TEXT_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    return "".join(sorted(c for c in chars if c.isprintable() and c not in "\r\n\t"))


def subset_font(text: str, out: Path) -> None:
    out.parent.mkdir(parents=True, exist_ok=True)
    chars = out.with_suffix(".chars.txt")
    chars.write_text(text, encoding="utf-8")
    subprocess.run(["pyftsubset", str(FONT_SOURCE), "--font-number=0", f"--text-file={chars}",
                    f"--output-file={out}", "--layout-features=*", "--notdef-outline", "--name-IDs=*"],
                   check=True)
    chars.unlink()


def png(width: int, height: int, pixel) -> bytes:
    """An RGBA PNG of pixel(x, y) -> (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icon(size: int) -> bytes:
    """The home-screen icon: a halved pomelo, its segments on a leaf-green ground."""
    import math

    def pixel(x, y):
        u = (x + 0.5) / size * 2 - 1
        v = (y + 0.5) / size * 2 - 1
        r = math.hypot(u, v)
        if r > 0.82:
            return (46, 125, 50, 255)
        if r > 0.74:
            return (255, 214, 64, 255)
        if r > 0.68:
            return (255, 246, 220, 255)
        angle = (math.atan2(v, u) + math.pi) / (2 * math.pi) * 12
        edge = abs(angle - round(angle)) * 2 * math.pi * r / 12
        if edge < 0.018 or r < 0.06:
            return (255, 246, 220, 255)
        shade = int(40 * r)
        return (250, 128 - shade, 110 - shade, 255)

    return png(size, size, pixel)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, type=Path, help="the emscripten CMake build folder")
    parser.add_argument("--assets", required=True, type=Path)
    parser.add_argument("--site", required=True, type=Path)
    args = parser.parse_args()
    site: Path = args.site
    site.mkdir(parents=True, exist_ok=True)
    work = args.build / "site-work"
    shutil.rmtree(work, ignore_errors=True)
    (work / "fonts").mkdir(parents=True)
    for old in site.glob("*"):
        if old.is_file():
            old.unlink()

    subset_font(glyphs_used(ROOT), work / "fonts" / Path(FONT_IN_PACKAGE).name)
    subprocess.run([sys.executable, str(FILE_PACKAGER), str(site / "pomelix.data"),
                    "--preload", f"{args.assets.resolve()}@/assets", f"{work / 'fonts'}@/fonts",
                    f"--js-output={site / 'pomelix.data.js'}", "--no-heap-copy"],
                   check=True, env=dict(os.environ, EMCC_SKIP_SANITY_CHECK="1"))
    for name in ["pomelix.js", "pomelix.wasm"]:
        shutil.copy2(args.build / "app" / name, site / name)
    for name in ["index.html", "page.js", "manifest.webmanifest"]:
        shutil.copy2(PAGE / name, site / name)
    for size in (192, 512):
        (site / f"icon-{size}.png").write_bytes(icon(size))

    # The service worker caches exactly this build: its cache is named by the files' hash.
    files = sorted(p.name for p in site.iterdir() if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    worker = (PAGE / "sw.js").read_text()
    worker = worker.replace("__POMELIX_BUILD__", digest.hexdigest()[:16])
    worker = worker.replace("__POMELIX_FILES__", json.dumps(["./"] + files))
    (site / "sw.js").write_text(worker)

    for path in sorted(site.iterdir()):
        if path.is_file() and path.suffix != ".gz":
            with open(path, "rb") as src, gzip.open(str(path) + ".gz", "wb", compresslevel=9) as dst:
                shutil.copyfileobj(src, dst)
    total = sum(p.stat().st_size for p in site.iterdir() if p.suffix == ".gz")
    print(f"web site: {len(files) + 1} files in {site}, {total / 1e6:.2f} MB gzip-compressed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
