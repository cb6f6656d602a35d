#!/usr/bin/env python3
"""Writes small PCX, TGA and IFF seed files for the fuzz targets into a build
folder: python3 fuzz/make-legacy-seeds.py build/fuzz/seeds
Each reader gets its own folder (pcx, tga, ilbm); "open" holds all of them
for the OpenDib target, beside whatever seeds it already has."""
import os
import struct
import sys


def pcx(bits, planes, width, height, bpl, rle, body, tail=b""):
    head = struct.pack("<BBBBHHHHHH", 0x0A, 5, rle, bits, 0, 0, width - 1, height - 1, 72, 72)
    head += bytes((i * 37) & 0xFF for i in range(48)) + bytes([0, planes])
    head += struct.pack("<HH", bpl, 1)
    return head.ljust(128, b"\0") + body + tail


def tga(kind, width, height, bits, desc, body, cmap=(0, 0, 0)):
    first, length, entry = cmap
    head = struct.pack("<BBBHHBHHHHBB", 0, 1 if length else 0, kind, first, length, entry,
                       0, 0, width, height, bits, desc)
    return head + body


def tga_extension(body, attributes):
    """A TGA 2.0 extension area (size and attributes type) and its footer."""
    ext = bytearray(495)
    ext[0:2] = struct.pack("<H", 495)
    ext[494] = attributes
    return body + bytes(ext) + struct.pack("<II", len(body), 0) + b"TRUEVISION-XFILE.\0"


def chunk(cid, data):
    return cid + struct.pack(">I", len(data)) + data + (b"\0" if len(data) & 1 else b"")


def iff(kind, *chunks):
    body = kind + b"".join(chunks)
    return b"FORM" + struct.pack(">I", len(body)) + body


def bmhd(width, height, planes, masking, compression):
    return chunk(b"BMHD", struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, masking,
                                      compression, 0, 0, 1, 1, width, height))


def main():
    out = sys.argv[1]
    vga = b"\x0c" + bytes(i % 256 for i in range(768))
    seeds = {
        "pcx": {
            "mono.pcx": pcx(1, 1, 10, 2, 2, 1, bytes([0xA0, 0x40, 0xC1, 0xFF, 0xC1, 0xC0])),
            "ega.pcx": pcx(1, 4, 3, 1, 2, 0, bytes([0xA0, 0, 0x60, 0, 0xA0, 0, 0x60, 0])),
            "cga.pcx": pcx(2, 1, 4, 1, 2, 1, bytes([0x1B, 0])),
            "vga.pcx": pcx(8, 1, 4, 2, 4, 1, bytes([0xC3, 1, 0xC1, 0xC8, 0xC4, 7]), vga),
            "rgb.pcx": pcx(8, 3, 3, 2, 4, 1, bytes([0xC3, 0xFF, 0, 0x40, 0x50, 0x60, 0, 0xC8, 9])),
            "rgba.pcx": pcx(8, 4, 3, 1, 4, 1, bytes([0xC3, 0xFF, 0, 0x40, 0x50, 0x60, 0, 0xC2, 9, 0xFF, 0x80, 0])),
        },
        "tga": {
            "t2.tga": tga(2, 2, 2, 24, 0, bytes(range(12))),
            "t2-32.tga": tga(2, 2, 1, 32, 0x28, bytes([0, 0, 255, 255, 0, 0, 0, 128])),
            "t2-16.tga": tga(2, 2, 1, 16, 0x20, bytes([0, 0x7C, 0x1F, 0])),
            "t1.tga": tga(1, 3, 1, 8, 0x20, bytes([0, 0, 255, 0, 255, 0, 2, 0, 1]), (0, 2, 24)),
            "t9.tga": tga(9, 4, 1, 8, 0x20, bytes([1, 2, 3, 4, 5, 6, 0x82, 2, 0, 1]), (1, 2, 24)),
            "t3.tga": tga(3, 2, 1, 8, 0x30, bytes([0, 200])),
            "t10.tga": tga(10, 2, 2, 24, 0, bytes([0x81, 1, 2, 3, 1, 4, 5, 6, 7, 8, 9])),
            "t11.tga": tga(11, 3, 2, 8, 0x20, bytes([0x85, 50])),
            "t3-alpha.tga": tga(3, 2, 1, 16, 0x08, bytes([100, 255, 50, 0])),
            "t11-alpha.tga": tga(11, 3, 2, 16, 0x28, bytes([0x82, 50, 128, 0x02, 1, 2, 3, 4, 5, 6])),
            "t1-map-alpha.tga": tga(1, 2, 1, 8, 0x20, bytes([0, 0, 0, 0, 0, 0, 255, 255, 0, 1]), (0, 2, 32)),
            "t2-32-ext.tga": tga_extension(tga(2, 2, 1, 32, 0x20, bytes([0, 0, 255, 255, 0, 0, 0, 0])), 3),
            "t10-32-premultiplied.tga": tga_extension(
                tga(10, 3, 1, 32, 0x20, bytes([0x82, 0, 0, 128, 128])), 4),
        },
        "ilbm": {
            "cmap.iff": iff(b"ILBM", bmhd(3, 1, 2, 0, 1), chunk(b"CMAP", bytes(range(12))),
                            chunk(b"DPI ", struct.pack(">HH", 300, 300)),
                            chunk(b"BODY", bytes([3, 0xA0, 0, 0x60, 0]))),
            "ehb.iff": iff(b"ILBM", bmhd(1, 1, 6, 0, 0), chunk(b"CAMG", struct.pack(">I", 0x80)),
                           chunk(b"CMAP", bytes(range(96))), chunk(b"BODY", bytes([0x80, 0] + [0] * 8 + [0x80, 0]))),
            "ham6.iff": iff(b"ILBM", bmhd(4, 1, 6, 0, 0), chunk(b"CAMG", struct.pack(">I", 0x800)),
                            chunk(b"CMAP", bytes(range(48))),
                            chunk(b"BODY", bytes([0xC0, 0, 0x40, 0, 0x40, 0, 0x50, 0, 0x30, 0, 0x60, 0]))),
            "ham8.iff": iff(b"ILBM", bmhd(2, 1, 8, 0, 1), chunk(b"CAMG", struct.pack(">I", 0x800)),
                            chunk(b"CMAP", bytes(i % 256 for i in range(192))),
                            chunk(b"BODY", bytes([15, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0x40, 0]))),
            "deep.iff": iff(b"ILBM", bmhd(1, 1, 24, 0, 0), chunk(b"BODY", bytes([0x80, 0] * 24))),
            "rgba.iff": iff(b"ILBM", bmhd(2, 1, 32, 0, 0), chunk(b"BODY", bytes([0x80, 0, 0x40, 0] * 16))),
            "ham5.iff": iff(b"ILBM", bmhd(4, 1, 5, 0, 0), chunk(b"CAMG", struct.pack(">I", 0x800)),
                            chunk(b"CMAP", bytes(range(48))),
                            chunk(b"BODY", bytes([0xE0, 0, 0x70, 0, 0x40, 0, 0x40, 0, 0x60, 0]))),
            "cmyk.iff": iff(b"ILBM", bmhd(4, 1, 2, 0, 1), chunk(b"CMYK", bytes(range(0, 256, 16))),
                            chunk(b"BODY", bytes([3, 0x50, 0, 0x30, 0]))),
            "acbm.iff": iff(b"ACBM", bmhd(3, 2, 2, 0, 0), chunk(b"CMAP", bytes(range(12))),
                            chunk(b"ABIT", bytes([0xA0, 0, 0xA0, 0, 0x60, 0, 0x80, 0]))),
            "mask.iff": iff(b"ILBM", bmhd(2, 2, 1, 1, 0), chunk(b"CMAP", bytes(range(6))),
                            chunk(b"BODY", bytes([0x40, 0, 0xFF, 0xFF, 0x80, 0, 0xFF, 0xFF]))),
            "pbm.lbm": iff(b"PBM ", bmhd(3, 2, 8, 0, 1), chunk(b"CMAP", bytes(range(12))),
                           chunk(b"BODY", bytes([3, 0, 1, 2, 0, 0xFD, 3]))),
        },
    }
    for folder, files in seeds.items():
        for target in (folder, "open"):
            os.makedirs(os.path.join(out, target), exist_ok=True)
            for name, data in files.items():
                with open(os.path.join(out, target, name), "wb") as f:
                    f.write(data)


if __name__ == "__main__":
    main()
