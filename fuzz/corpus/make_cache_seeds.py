#!/usr/bin/env python3
"""Writes the seed corpus of the cache entry fuzzer: whole valid entries of both kinds, damaged
ones, and inputs for its encode-and-alter and load-from-disk modes (see fuzz_cache_entry.cpp
for the layout: a mode byte, the key hash, two size bytes, then the entry or pixel bytes)."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cache_entry")
SPRITE, TEXT = 0x32534B44, 0x32544B44
ARGB8888 = 0x16362004


def fnv(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def entry(magic, key, w, h, pixels):
    check = fnv(struct.pack("<QII", key, w, h))
    crc = zlib.crc32(pixels, zlib.crc32(struct.pack("<Q", key)))
    return struct.pack("<8I", magic, w, h, ARGB8888, check & 0xFFFFFFFF, check >> 32, crc, 0) + pixels


def prefix(mode, key, a, b):
    return bytes([mode]) + struct.pack(">Q", key) + bytes([a, b])


def main():
    os.makedirs(HERE, exist_ok=True)
    key = 0x1234_5678_9ABC_DEF0
    pixels = bytes((i * 7) & 0xFF for i in range(3 * 2 * 4))
    seeds = {
        "sprite_valid": prefix(4, key, 2, 1) + entry(SPRITE, key, 3, 2, pixels),
        "text_valid": prefix(5, key, 1, 1) + entry(TEXT, key, 3, 2, pixels),
        "text_too_wide": prefix(5, key, 0, 1) + entry(TEXT, key, 3, 2, pixels),
        "sprite_other_key": prefix(4, key + 1, 2, 1) + entry(SPRITE, key, 3, 2, pixels),
        "sprite_truncated": prefix(4, key, 2, 1) + entry(SPRITE, key, 3, 2, pixels)[:-1],
        "altered_header": prefix(0, key, 5, 3) + bytes([4, 3, 0, 10, 2, 0xFF, 0x01, 0, 0]) + pixels,
        "altered_pixels": prefix(1, key, 5, 3) + bytes([7, 7, 1, 1, 0, 0, 0x40, 0x40, 0, 0]) + pixels,
        "disk_entry": prefix(2, key, 0, 0) + bytes([2, 1]) + entry(SPRITE, key, 3, 2, pixels),
        "disk_empty": prefix(2, key, 0, 0) + bytes([0, 0]),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
