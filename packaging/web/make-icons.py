#!/usr/bin/env python3
"""The page's icons from the window icon (icon-pam's PAM, 32x32 with alpha):
  make-icons.py ICON.pam OUT_DIR
writes icon-192.png and icon-512.png (the icon enlarged by whole pixels to fill them, its
transparency kept) and icon-maskable-512.png (black to the edges, the icon enlarged by
whole pixels to the largest square inside the central circle of 80% of the width, which
every mask a launcher may cut keeps)."""
import math
import struct
import sys
import zlib


def read_pam(path):
    with open(path, 'rb') as f:
        data = f.read()
    end = data.find(b'ENDHDR\n')
    if not data.startswith(b'P7\n') or end < 0:
        sys.exit(f'{path}: not a PAM file')
    fields = dict(line.split(b' ', 1) for line in data[3:end].split(b'\n') if b' ' in line)
    width, height = int(fields[b'WIDTH']), int(fields[b'HEIGHT'])
    if int(fields[b'DEPTH']) != 4 or int(fields[b'MAXVAL']) != 255:
        sys.exit(f'{path}: not 8-bit RGBA')
    pixels = data[end + len(b'ENDHDR\n'):]
    if len(pixels) != width * height * 4:
        sys.exit(f'{path}: {len(pixels)} bytes of pixels, not {width * height * 4}')
    return width, height, pixels


def write_png(path, size, rows):
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b''.join(b'\0' + bytes(row) for row in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def icon(size, icon_size, scale, pixels, background):
    """A size x size picture: background, with the icon enlarged scale times in its centre."""
    side = icon_size * scale
    origin = (size - side) // 2
    rows = []
    for y in range(size):
        row = bytearray(background * size)
        iy = (y - origin) // scale
        if 0 <= y - origin < side:
            for x in range(origin, origin + side):
                i = (iy * icon_size + (x - origin) // scale) * 4
                r, g, b, a = pixels[i:i + 4]
                if background[3] == 255:  # blended over an opaque background
                    r, g, b = ((c * a + k * (255 - a) + 127) // 255
                               for c, k in zip((r, g, b), background))
                    a = 255
                row[x * 4:x * 4 + 4] = bytes((r, g, b, a))
        rows.append(row)
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make-icons.py ICON.pam OUT_DIR')
    width, height, pixels = read_pam(sys.argv[1])
    if width != height:
        sys.exit(f'{sys.argv[1]}: {width}x{height}, not square')
    out = sys.argv[2]
    for size in (192, 512):
        if size % width:
            sys.exit(f'{size} is not a whole multiple of the icon\'s {width} pixels')
        write_png(f'{out}/icon-{size}.png', size,
                  icon(size, width, size // width, pixels, (0, 0, 0, 0)))
    # The largest whole enlargement whose corners stay inside the safe circle.
    safe_side = 0.8 * 512 / math.sqrt(2)
    write_png(f'{out}/icon-maskable-512.png', 512,
              icon(512, width, int(safe_side // width), pixels, (0, 0, 0, 255)))


if __name__ == '__main__':
    main()
