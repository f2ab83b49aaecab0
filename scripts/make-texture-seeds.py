#!/usr/bin/env python3
"""Writes the small seed files of the texture-container fuzz targets (PKM, DDS, KTX, PVR, TGA)
into fuzz/corpus/<name>/. Block bytes are arbitrary: every pattern is a valid ETC1, DXT, ATC or
PVRTC block. Run from anywhere; the files are rewritten each time."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def blocks(count, size, seed):
    return bytes((seed * 31 + i * 17) & 0xFF for i in range(count * size))


def pkm(width, height, seed):
    ew, eh = (width + 3) // 4 * 4, (height + 3) // 4 * 4
    return b"PKM 10" + struct.pack(">HHHHH", 0, ew, eh, width, height) + blocks(ew * eh // 16, 8, seed)


def dds(width, height, levels, code, block):
    header = bytearray(128)
    header[0:4] = b"DDS "
    struct.pack_into("<IIII", header, 4, 124, 0, height, width)
    struct.pack_into("<I", header, 28, levels)
    header[84:88] = code
    data = b""
    w, h = width, height
    for i in range(max(levels, 1)):
        data += blocks(((max(w, 1) + 3) // 4) * ((max(h, 1) + 3) // 4), block, i)
        w, h = w // 2, h // 2
    return bytes(header) + data


def ktx(fmt, width, height, levels, kv, block):
    header = bytearray(64)
    header[0:12] = b"\xabKTX 11\xbb\r\n\x1a\n"
    struct.pack_into("<I", header, 12, 0x04030201)
    struct.pack_into("<I", header, 28, fmt)
    struct.pack_into("<II", header, 36, width, height)
    struct.pack_into("<III", header, 52, 1, levels, len(kv))
    data = b""
    w, h = width, height
    for i in range(levels):
        level = blocks(((max(w, 1) + 3) // 4) * ((max(h, 1) + 3) // 4), block, i)
        data += struct.pack("<I", len(level)) + level
        w, h = w // 2, h // 2
    return bytes(header) + kv + data


def pvr2(pixel_type, width, height, data):
    header = struct.pack("<13I", 52, height, width, 0, pixel_type, len(data), 32, 0, 0, 0, 0, 0, 1)
    header = header[:44] + b"PVR!" + struct.pack("<I", 1)
    return header + data


def pvr3(fmt, width, height, levels, flags, meta, data):
    header = struct.pack("<IIQIIIIIIIII", 0x03525650, flags, fmt, 0, 0, height, width, 1, 1, 1, levels, len(meta))
    return header + meta + data


def tga(kind, width, height, depth, descriptor, ident, pixels):
    header = struct.pack("<BBBHHBHHHHBB", len(ident), 0, kind, 0, 0, 0, 0, 0, width, height, depth, descriptor)
    return header + ident + pixels


SEEDS = {
    "pkm": {"8x8.pkm": pkm(8, 8, 1), "6x6.pkm": pkm(6, 6, 2)},
    "dds": {"dxt1-chain.dds": dds(8, 8, 4, b"DXT1", 8), "dxt5-6x6.dds": dds(6, 6, 1, b"DXT5", 16),
            "dxt3-2x2.dds": dds(2, 2, 0, b"DXT3", 16)},
    "ktx": {"atc-rgb-chain.ktx": ktx(0x8C92, 8, 8, 2, b"KVDATA\x00\x00", 8),
            "atc-interpolated.ktx": ktx(0x87EE, 4, 4, 1, b"", 16),
            "atc-explicit.ktx": ktx(0x8C93, 6, 2, 1, b"", 16)},
    "pvr": {"v2-rgba8888-chain.pvr": pvr2(0x12, 4, 4, blocks(21, 4, 3)),
            "v2-pvrtc4.pvr": pvr2(0x19, 8, 8, blocks(4, 8, 4)),
            "v3-etc1.pvr": pvr3(6, 8, 8, 1, 0, b"", blocks(4, 8, 5)),
            "v3-rgb565-meta.pvr": pvr3(0x0005060500626772, 2, 2, 2, 2, b"META" * 3, blocks(5, 2, 6)),
            "v3-pvrtc2.pvr": pvr3(0, 16, 8, 1, 0, b"", blocks(4, 8, 7))},
    "tga": {"rgb-bottom-up.tga": tga(2, 2, 2, 24, 0, b"", blocks(4, 3, 8)),
            "rgba-rle.tga": tga(10, 3, 2, 32, 0x28, b"", b"\x82\x01\x02\x03\x04\x02" + blocks(3, 4, 9)),
            "argb1555.tga": tga(2, 2, 1, 16, 0x21, b"", b"\x00\x7c\x1f\x80"),
            "grey-id.tga": tga(3, 2, 2, 8, 0x20, b"seed", b"\x10\x20\x30\x40")},
}

for target, files in SEEDS.items():
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
# The general image target sees one file of each container too.
for target, name in (("pkm", "8x8.pkm"), ("dds", "dxt1-chain.dds"), ("ktx", "atc-rgb-chain.ktx"),
                     ("pvr", "v3-etc1.pvr"), ("tga", "rgb-bottom-up.tga")):
    with open(os.path.join(ROOT, target, name), "rb") as source:
        data = source.read()
    with open(os.path.join(ROOT, "image", name), "wb") as out:
        out.write(data)
