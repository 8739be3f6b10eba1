#!/usr/bin/env python3
"""Writes a random firmware image as Intel HEX for the reader benchmark.

    make-hex-image.py SORTED SHUFFLED [MiB] [SEED]

Both files hold the same 32-byte data records of one random image (default 16 MiB from address
0). SORTED has them in ascending order with an extended linear address record at each 64 KiB;
SHUFFLED has them in random order, each preceded by the extended linear address record of its
own 64 KiB unless the record before it lay in the same 64 KiB.
"""
import random
import sys

RECORD = 32


def record(kind, address, data):
    raw = bytes([len(data), address >> 8 & 0xFF, address & 0xFF, kind]) + data
    return ":%s%02X\n" % (raw.hex().upper(), -sum(raw) & 0xFF)


def write(path, records):
    upper = None
    with open(path, "w", newline="\n") as out:
        for address, data in records:
            if address >> 16 != upper:
                upper = address >> 16
                out.write(record(4, 0, upper.to_bytes(2, "big")))
            out.write(record(0, address & 0xFFFF, data))
        out.write(":00000001FF\n")


def main():
    sorted_path, shuffled_path = sys.argv[1], sys.argv[2]
    mib = int(sys.argv[3]) if len(sys.argv) > 3 else 16
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = random.Random(seed)
    image = rng.randbytes(mib << 20)
    records = [(a, image[a:a + RECORD]) for a in range(0, len(image), RECORD)]
    write(sorted_path, records)
    rng.shuffle(records)
    write(shuffled_path, records)


if __name__ == "__main__":
    main()
