#!/usr/bin/env python3
"""Writes the damaged pictures of corpus/pictures from a whole PNG, JPEG, BMP and GIF (the
picture fuzzer's seeds): every one is refused by the game's picture loader.
Usage: tests/hostile/make_pictures.py"""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
seeds = os.path.join(here, "..", "..", "fuzz", "corpus", "picture_fuzz")
out = os.path.join(here, "corpus", "pictures")


def seed(name):
    with open(os.path.join(seeds, name), "rb") as f:
        return f.read()


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth=8, colour=0, rows=b""):
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


whole = seed("rgba.png")
jpeg = seed("rgb.jpg")
bmp = seed("rgb.bmp")
gif = seed("one.gif")
flipped = bytearray(whole)
flipped[45] ^= 0x40  # inside the first IDAT: its checksum no longer holds
pictures = {
    "empty.png": b"",
    "text.png": b"<html>not a picture</html>",
    "truncated.png": whole[: len(whole) // 2],
    "no_end_chunk.png": whole[:-12],
    "bad_signature.png": b"\x89PNG\r\n\x1a\x0a"[:7] + b"\x00" + whole[8:],
    "bad_checksum.png": bytes(flipped),
    # A few hundred bytes that claim 20000 x 20000 pixels: 1.6 GB once decoded.
    "huge_claim.png": png(20000, 20000, rows=b"\x00" * 20001),
    "bit_depth_3.png": png(4, 4, depth=3, rows=b"\x00" * 12),
    "colour_type_9.png": png(4, 4, colour=9, rows=b"\x00" * 20),
    "zero_width.png": png(0, 4, rows=b"\x00" * 4),
    "truncated.jpg": jpeg[: len(jpeg) // 3],
    "huge_claim.bmp": bmp[:18] + struct.pack("<ii", 30000, 30000) + bmp[26:],
    "huge_claim.gif": gif[:6] + struct.pack("<HH", 65535, 65535) + gif[10:],
}
os.makedirs(out, exist_ok=True)
for name, data in pictures.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
