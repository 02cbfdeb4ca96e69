"""RGBA8 PNG reading and writing for the content tools, over Pillow.

Images are (width, height, bytearray) with rows top to bottom, 4 bytes a pixel, straight (not
premultiplied) alpha. Encoding is deterministic: the same pixels give the same bytes with the
same Pillow and zlib (maximum compression, Pillow's adaptive filter per row).
"""

import io

try:
    from PIL import Image
except ImportError as e:  # the tools are useless without it; say how to get it
    raise SystemExit("pngio: Pillow is missing (%s). Install the Debian package python3-pil and run the tool "
                     "with Debian's python3 (/usr/bin/python3), or run scripts/content.sh, which picks it." % e)


class PngError(Exception):
    pass


def decode_png(data, name="<png>"):
    """(width, height, RGBA bytearray) of PNG bytes; any colour type is converted to RGBA."""
    try:
        with Image.open(io.BytesIO(data)) as im:
            if im.format != "PNG":
                raise PngError("%s: not a PNG file (%s)" % (name, im.format))
            rgba = im.convert("RGBA")
            return rgba.width, rgba.height, bytearray(rgba.tobytes())
    except PngError:
        raise
    except Exception as e:  # Pillow reports broken files with several exception types
        raise PngError("%s: not a readable PNG: %s" % (name, e)) from e


def read_png(path):
    with open(path, "rb") as f:
        return decode_png(f.read(), path)


def png_info(path):
    """(width, height, Pillow mode) of a PNG file without decoding its pixels."""
    try:
        with Image.open(path) as im:
            if im.format != "PNG":
                raise PngError("%s: not a PNG file (%s)" % (path, im.format))
            return im.width, im.height, im.mode
    except PngError:
        raise
    except Exception as e:
        raise PngError("%s: not a readable PNG: %s" % (path, e)) from e


def encode_png(width, height, rgba):
    """PNG bytes of an RGBA8 image."""
    if len(rgba) != width * height * 4:
        raise ValueError("pixel buffer has %d bytes, expected %d" % (len(rgba), width * height * 4))
    out = io.BytesIO()
    Image.frombytes("RGBA", (width, height), bytes(rgba)).save(out, "PNG", compress_level=9)
    return out.getvalue()


def write_png(path, width, height, rgba):
    with open(path, "wb") as f:
        f.write(encode_png(width, height, rgba))
