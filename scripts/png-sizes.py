"""The sizes of PNG files against a good compressor of the same pixels.

  png-sizes.py LIMIT NAME=FILE...

Each file against `optipng -o2` of it when optipng is installed, else
against the same file with its image data (the filtered rows as they are)
deflated again at zlib's level 9. Prints each ratio, measured in this one
run, and exits 1 when one is above LIMIT.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def level9_size(data):
    """The file's size with its IDAT chunks' data deflated at level 9 in one chunk."""
    idat = b"".join(body for kind, body in chunks(data) if kind == b"IDAT")
    others = sum(12 + len(body) for kind, body in chunks(data) if kind != b"IDAT")
    return 8 + others + 12 + len(zlib.compress(zlib.decompress(idat), 9))


def optipng_size(path, folder):
    out = os.path.join(folder, "optipng-" + os.path.basename(path))
    subprocess.run(["optipng", "-o2", "-quiet", "-out", out, path], check=True)
    return os.path.getsize(out)


limit = float(sys.argv[1])
optipng = shutil.which("optipng") is not None
against = "optipng -o2" if optipng else "a level-9 deflate of the same filtered rows"
ok = True
with tempfile.TemporaryDirectory() as folder:
    for named in sys.argv[2:]:
        name, path = named.split("=", 1)
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"{name}: {path} is not a PNG file")
        best = optipng_size(path, folder) if optipng else level9_size(data)
        ratio = len(data) / best
        print(f"{ratio:6.3f} (target at most {limit:g}): {name}, {len(data)} bytes against {best} by {against}")
        ok = ok and ratio <= limit
sys.exit(0 if ok else 1)
