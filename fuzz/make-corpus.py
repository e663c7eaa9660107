#!/usr/bin/env python3
"""Writes the committed corpus of the fuzz targets: small good files of every kind the
readers take (seeds for fuzzing) and hostile ones (truncated strips, absurd sizes, bad
offsets, damaged compressed data). Run from anywhere; needs tiffcp (libtiff-tools).
Files that fuzzing found are added by hand next to these, named crash-*."""

import os
import random
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- TIFF

SHORT, LONG, RATIONAL, ASCII, UNDEFINED = 3, 4, 5, 2, 7


def tiff(width, height, strips, bps=1, spp=1, photometric=0, compression=1, rows=None, extra=None,
         offsets=None, counts=None, res=(300, 1), tiles=None):
    """A little-endian TIFF: header, the strips, then the directory and its arrays.
    offsets/counts replace the true strip places; tiles=(w, h) writes tile tags instead."""
    data = b"II*\x00" + b"\x00\x00\x00\x00"
    places = []
    for s in strips:
        places.append(len(data))
        data += s
        if len(data) % 2:
            data += b"\x00"
    offsets = places if offsets is None else offsets
    counts = [len(s) for s in strips] if counts is None else counts
    entries = {
        256: (LONG, [width]),
        257: (LONG, [height]),
        258: (SHORT, [bps] * spp),
        259: (SHORT, [compression]),
        262: (SHORT, [photometric]),
        277: (SHORT, [spp]),
        282: (RATIONAL, [res]),
        283: (RATIONAL, [res]),
        296: (SHORT, [2]),
    }
    if tiles:
        entries[322] = (LONG, [tiles[0]])
        entries[323] = (LONG, [tiles[1]])
        entries[324] = (LONG, offsets)
        entries[325] = (LONG, counts)
    else:
        entries[273] = (LONG, offsets)
        entries[278] = (LONG, [rows if rows is not None else height])
        entries[279] = (LONG, counts)
    for tag, value in (extra or {}).items():
        entries[tag] = value
    ifd = len(data)
    data = data[:4] + struct.pack("<I", ifd) + data[8:]
    tags = sorted(entries)
    out_of_line = ifd + 2 + 12 * len(tags) + 4
    head = struct.pack("<H", len(tags))
    tail = b""
    for tag in tags:
        kind, values = entries[tag]
        if kind == SHORT:
            raw = b"".join(struct.pack("<H", v) for v in values)
        elif kind == LONG:
            raw = b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)
        elif kind == RATIONAL:
            raw = b"".join(struct.pack("<II", n, d) for n, d in values)
        else:
            raw = bytes(values)
        size = {SHORT: 2, LONG: 4, RATIONAL: 8}.get(kind, 1)
        count = len(raw) // size
        if len(raw) <= 4:
            field = raw.ljust(4, b"\x00")
        else:
            field = struct.pack("<I", out_of_line + len(tail))
            tail += raw
            if len(tail) % 2:
                tail += b"\x00"
        head += struct.pack("<HHI", tag, kind, count) + field
    return data + head + b"\x00\x00\x00\x00" + tail


def strips_of(file_bytes):
    """(offset, count) of every strip or tile of the first directory."""
    ifd = struct.unpack_from("<I", file_bytes, 4)[0]
    n = struct.unpack_from("<H", file_bytes, ifd)[0]
    found = {}
    for i in range(n):
        tag, kind, count = struct.unpack_from("<HHI", file_bytes, ifd + 2 + 12 * i)
        if tag not in (273, 279, 324, 325):
            continue
        size = {3: 2, 4: 4}[kind]
        at = ifd + 2 + 12 * i + 8
        if count * size > 4:
            at = struct.unpack_from("<I", file_bytes, at)[0]
        fmt = "<H" if kind == 3 else "<I"
        found[tag] = [struct.unpack_from(fmt, file_bytes, at + size * k)[0] for k in range(count)]
    offs = found.get(273) or found.get(324)
    cnts = found.get(279) or found.get(325)
    return list(zip(offs, cnts))


def log_rows(width, height):
    """1-bit rows of a small log plot: a border, grid lines and a wandering curve."""
    rng = random.Random(7)
    stride = (width + 7) // 8
    rows = []
    x = width // 2
    for y in range(height):
        row = bytearray(stride)
        def black(px):
            row[px // 8] |= 0x80 >> (px % 8)
        black(0)
        black(width - 1)
        if y % 10 == 0:
            for px in range(0, width, 2):
                black(px)
        x = max(1, min(width - 2, x + rng.choice((-1, 0, 1))))
        black(x)
        rows.append(bytes(row))
    return rows


def tiffcp(source, *args):
    with tempfile.TemporaryDirectory() as tmp:
        a, b = os.path.join(tmp, "a.tif"), os.path.join(tmp, "b.tif")
        with open(a, "wb") as f:
            f.write(source)
        subprocess.run(["tiffcp", *args, a, b], check=True)
        with open(b, "rb") as f:
            return f.read()


def damaged(file_bytes, seed, every=5):
    """The file with bytes of its image data changed."""
    out = bytearray(file_bytes)
    rng = random.Random(seed)
    for off, cnt in strips_of(file_bytes):
        for i in range(off + cnt // 4, off + cnt, every):
            out[i] ^= rng.randrange(1, 256)
    return bytes(out)


def tiff_files():
    w, h = 96, 64
    rows = log_rows(w, h)
    plain = tiff(w, h, [b"".join(rows[y:y + 16]) for y in range(0, h, 16)], rows=16)
    put("image_file", "seed-1bit-plain.tif", plain)
    g4 = tiffcp(plain, "-c", "g4")
    put("image_file", "seed-1bit-g4.tif", g4)
    put("image_file", "seed-1bit-g3-2d.tif", tiffcp(plain, "-c", "g3:2d"))
    packbits = tiffcp(plain, "-c", "packbits")
    put("image_file", "seed-1bit-packbits.tif", packbits)
    grey = tiff(40, 30, [bytes((x * 6 + y) & 0xFF for y in range(30) for x in range(40))], bps=8, photometric=1)
    put("image_file", "seed-8bit-grey.tif", grey)
    put("image_file", "seed-8bit-deflate.tif", tiffcp(grey, "-c", "zip"))
    rgb = tiff(32, 24, [bytes((x * 8 + c * 40 + y) & 0xFF for y in range(24) for x in range(32) for c in range(3))],
               bps=8, spp=3, photometric=2)
    put("image_file", "seed-24bit-rgb.tif", rgb)
    put("image_file", "seed-24bit-jpeg.tif", tiffcp(rgb, "-c", "jpeg"))
    put("image_file", "seed-24bit-tiled.tif", tiffcp(rgb, "-t", "-w", "16", "-l", "16"))
    grey16 = tiff(16, 8, [bytes(range(256))], bps=16, photometric=1)
    put("image_file", "seed-16bit-grey.tif", grey16)
    pal = tiff(16, 8, [bytes(((x // 4) % 16) * 17 for x in range(64))], bps=4, photometric=3,
               extra={320: (SHORT, [i * 4096 for i in range(16)] * 3)})
    put("image_file", "seed-4bit-palette.tif", pal)

    # Strips that run past the end of the file, or start there.
    put("image_file", "hostile-tiff-strip-past-end.tif", tiff(w, h, [b"\x00" * 10], counts=[(w // 8) * h]))
    put("image_file", "hostile-tiff-strip-offset-past-end.tif", tiff(w, h, [b"\x00" * 10], offsets=[0x7FFFFFF0]))
    put("image_file", "hostile-tiff-strip-count-huge.tif", tiff(w, h, [b"\x00" * 10], counts=[0xFFFFFFFF]))
    put("image_file", "hostile-tiff-g4-cut.tif", g4[:len(g4) * 2 // 3])
    put("image_file", "hostile-tiff-tile-past-end.tif",
        tiff(64, 64, [b"\x00" * 8] * 16, bps=8, photometric=1, tiles=(16, 16), counts=[256] * 16))
    # Sizes no image can have or no memory can hold.
    put("image_file", "hostile-tiff-width-2e31.tif", tiff(0x80000000, 1, [b"\x00" * 16]))
    put("image_file", "hostile-tiff-width-max.tif", tiff(0xFFFFFFFF, 0xFFFFFFFF, [b"\x00" * 16]))
    put("image_file", "hostile-tiff-width-zero.tif", tiff(0, 10, [b"\x00" * 16]))
    put("image_file", "hostile-tiff-huge-rgb.tif",
        tiff(200000, 200000, [b"\x00" * 16], bps=8, spp=3, photometric=2, compression=8))
    put("image_file", "hostile-tiff-rows-per-strip-zero.tif", tiff(w, h, [plain[8:8 + 12 * h]], rows=0))
    put("image_file", "hostile-tiff-many-strips-few-offsets.tif", tiff(w, h, [b"\x00" * 12] * 2, rows=1))
    put("image_file", "hostile-tiff-resolution-absurd.tif", tiff(w, h, [b"\x00" * (12 * h)], res=(0xFFFFFFFF, 1)))
    put("image_file", "hostile-tiff-resolution-tiny.tif", tiff(w, h, [b"\x00" * (12 * h)], res=(1, 0xFFFFFFFF)))
    # Directory chains that loop or point outside the file.
    looped = bytearray(plain)
    ifd = struct.unpack_from("<I", looped, 4)[0]
    n = struct.unpack_from("<H", looped, ifd)[0]
    struct.pack_into("<I", looped, ifd + 2 + 12 * n, ifd)
    put("image_file", "hostile-tiff-directory-loop.tif", bytes(looped))
    put("image_file", "hostile-tiff-directory-past-end.tif", plain[:4] + struct.pack("<I", 0x7FFFFFF0) + plain[8:])
    # Damaged compressed data.
    put("image_file", "hostile-tiff-g4-damaged.tif", damaged(g4, 1, every=3))
    put("image_file", "hostile-tiff-packbits-damaged.tif", damaged(packbits, 2, every=2))
    put("image_file", "hostile-tiff-deflate-damaged.tif", damaged(tiffcp(grey, "-c", "zip"), 3))
    put("image_file", "hostile-tiff-jpeg-damaged.tif", damaged(tiffcp(rgb, "-c", "jpeg"), 4, every=7))


# ---------------------------------------------------------------- BMP, WMF, EMF

def dib(width, height, bits, pixels, compression=0, ppm=11811, colours=None, header=40):
    palette = b""
    if bits <= 8:
        n = 1 << bits
        palette = b"".join(bytes((i * 255 // (n - 1),) * 3 + (0,)) for i in range(n))
    if colours is None:
        colours = (1 << bits) if bits <= 8 else 0
    head = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), ppm, ppm, colours, 0)
    return head + palette, pixels


def bmp(width, height, bits, pixels, bits_offset=None, **kw):
    head, pix = dib(width, height, bits, pixels, **kw)
    offset = 14 + len(head) if bits_offset is None else bits_offset
    return b"BM" + struct.pack("<IHHI", 14 + len(head) + len(pix), 0, 0, offset) + head + pix


def rows_bytes(width, height, bits, fn):
    stride = ((width * bits + 31) // 32) * 4
    out = b""
    for y in range(height):
        row = bytearray(stride)
        for i in range(min(stride, (width * bits + 7) // 8)):
            row[i] = fn(i, y) & 0xFF
        out += bytes(row)
    return out


def wmf(dib_bytes, box=(0, 0, 32, 24), per_inch=96, record_words=None):
    w = box[2] - box[0]
    h = box[3] - box[1]
    stretch = 28 + len(dib_bytes)
    words = (stretch + 1) // 2
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, box[0], box[1], box[2], box[3], per_inch, 0)
    check = 0
    for i in range(0, 20, 2):
        check ^= struct.unpack_from("<H", head, i)[0]
    head += struct.pack("<H", check)
    meta = struct.pack("<HHHIHIH", 1, 9, 0x0300, 9 + words + 3, 0, words, 0)
    rec = struct.pack("<IHIHhhhhhhhh", record_words if record_words is not None else words, 0x0F43, 0x00CC0020, 0,
                      h, w, 0, 0, h, w, 0, 0)
    body = rec + dib_bytes
    if len(body) % 2:
        body += b"\x00"
    return head + meta + body + struct.pack("<IH", 3, 0)


def emf(width, height, bmi, bits, off_bmi=80, off_bits=None, cb_bits=None):
    off_bits = 80 + len(bmi) if off_bits is None else off_bits
    cb_bits = len(bits) if cb_bits is None else cb_bits
    record = struct.pack("<II", 81, 80 + len(bmi) + len(bits))
    record += struct.pack("<iiii", 0, 0, width - 1, height - 1)
    record += struct.pack("<iiiiii", 0, 0, 0, 0, width, height)
    record += struct.pack("<IIIIII", off_bmi, len(bmi), off_bits, cb_bits, 0, 0x00CC0020)
    record += struct.pack("<ii", width, height)
    record += bmi + bits
    header = struct.pack("<II", 1, 108) + struct.pack("<iiii", 0, 0, width - 1, height - 1)
    header += struct.pack("<iiii", 0, 0, 1000, 1000) + b" EMF" + struct.pack("<IIIHHIII", 0x10000, 0, 3, 1, 0, 0, 0, 0)
    header += struct.pack("<iiii", 1000, 1000, 254, 254) + struct.pack("<III", 0, 0, 0) + struct.pack("<ii", 254000, 254000)
    end = struct.pack("<IIIII", 14, 20, 0, 16, 20)
    total = header + record + end
    return total[:48] + struct.pack("<I", len(total)) + total[52:]


def dib_files():
    px24 = rows_bytes(20, 10, 24, lambda i, y: i * 7 + y * 20)
    px8 = rows_bytes(20, 10, 8, lambda i, y: i * 12 + y)
    px1 = rows_bytes(40, 10, 1, lambda i, y: 0x55 if y % 2 else 0xF0)
    put("image_file", "seed-24bit.bmp", bmp(20, 10, 24, px24))
    put("image_file", "seed-8bit.bmp", bmp(20, 10, 8, px8))
    put("image_file", "seed-1bit-top-down.bmp", bmp(40, -10, 1, px1))
    put("image_file", "seed-16bit.bmp", bmp(20, 10, 16, rows_bytes(20, 10, 16, lambda i, y: i * 31 + y)))
    put("image_file", "seed-32bit.bmp", bmp(20, 10, 32, rows_bytes(20, 10, 32, lambda i, y: i * 5 + y)))
    rle8 = bytes([4, 1, 0, 3, 9, 8, 7, 0, 0, 0, 2, 3, 1, 6, 2, 0, 0, 0, 1])
    put("image_file", "seed-8bit-rle.bmp", bmp(20, 10, 8, rle8, compression=1))
    rle4 = bytes([6, 0x12, 0, 4, 0x34, 0x56, 0, 0, 0, 1])
    put("image_file", "seed-4bit-rle.bmp", bmp(20, 10, 4, rle4, compression=2))
    os2 = b"BM" + struct.pack("<IHHI", 26 + 6 + len(px24), 0, 0, 26 + 6) + struct.pack("<IHHHH", 12, 20, 10, 1, 1)
    put("image_file", "seed-os2-1bit.bmp", os2 + b"\x00\x00\x00\xff\xff\xff" + px24[:40])

    # Pixels said to start inside the headers, at the start of the file, past its end.
    put("image_file", "hostile-bmp-bits-in-header.bmp", bmp(20, 10, 24, px24, bits_offset=0))
    put("image_file", "hostile-bmp-bits-in-info.bmp", bmp(4, 2, 24, px24[:32], bits_offset=20))
    put("image_file", "hostile-bmp-bits-past-end.bmp", bmp(20, 10, 24, px24, bits_offset=0x7FFFFFFF))
    # Sizes whose byte counts overflow 32 and 64-bit arithmetic, absurd resolutions.
    put("image_file", "hostile-bmp-size-max.bmp", bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, px24))
    put("image_file", "hostile-bmp-height-min.bmp", bmp(20, -0x80000000, 24, px24))
    put("image_file", "hostile-bmp-resolution-max.bmp", bmp(20, 10, 24, px24, ppm=0x7FFFFFFF))
    put("image_file", "hostile-bmp-colours-max.bmp", bmp(20, 10, 8, px8, colours=0xFFFFFFFF))
    put("image_file", "hostile-bmp-header-size-max.bmp", bmp(20, 10, 24, px24, header=0xFFFFFFFF))
    put("image_file", "hostile-bmp-rle-runaway.bmp",
        bmp(20, 10, 8, bytes([0, 2, 255, 255, 0, 2, 255, 255, 200, 1, 0, 5, 1, 2]), compression=1))
    put("image_file", "hostile-bmp-truncated.bmp", bmp(20, 10, 24, px24)[:100])

    head, pix = dib(32, 24, 8, rows_bytes(32, 24, 8, lambda i, y: i + y))
    put("image_file", "seed-8bit.wmf", wmf(head + pix))
    put("image_file", "seed-8bit.emf", emf(32, 24, head, pix))
    huge_head, _ = dib(0x7FFFFFFF, 0x7FFFFFFF, 24, b"")
    put("image_file", "hostile-wmf-dib-size-max.wmf", wmf(huge_head + b"\x00" * 64, box=(0, 0, 1, 1), per_inch=65535))
    put("image_file", "hostile-wmf-box-zero.wmf", wmf(head + pix, box=(5, 5, 5, 5)))
    put("image_file", "hostile-wmf-record-size-zero.wmf", wmf(head + pix, record_words=0))
    put("image_file", "hostile-wmf-record-size-max.wmf", wmf(head + pix, record_words=0xFFFFFFFF))
    put("image_file", "hostile-wmf-truncated.wmf", wmf(head + pix)[:120])
    put("image_file", "hostile-emf-bits-in-record.emf", emf(32, 24, head, pix, off_bits=8))
    put("image_file", "hostile-emf-offsets-past-end.emf", emf(32, 24, head, pix, off_bmi=0x7FFFFFF0, off_bits=0xFFFFFFF0))
    put("image_file", "hostile-emf-bits-count-max.emf", emf(32, 24, head, pix, cb_bits=0xFFFFFFFF))


# ---------------------------------------------------------------- JPEG, GIF

def jpeg_files():
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "a.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 24 16 255\n" + bytes((x * 10 + c * 50 + y * 3) & 0xFF for y in range(16) for x in range(24)
                                               for c in range(3)))
        plain = subprocess.run(["cjpeg", "-quality", "80", ppm], check=True, capture_output=True).stdout
        good = subprocess.run(["wrjpgcom", "-comment", "well A^1^2"], input=plain, check=True,
                              capture_output=True).stdout
        grey = subprocess.run(["cjpeg", "-grayscale", "-progressive", ppm], check=True, capture_output=True).stdout
    put("image_file", "seed-colour.jpg", good)
    put("image_file", "seed-grey-progressive.jpg", grey)
    put("image_file", "hostile-jpeg-truncated.jpg", good[:len(good) // 2])
    sof = good.find(b"\xff\xc0")
    huge = bytearray(good)
    struct.pack_into(">HH", huge, sof + 5, 65500, 65500)
    put("image_file", "hostile-jpeg-size-max.jpg", bytes(huge))
    put("image_file", "hostile-jpeg-damaged.jpg", bytes(b ^ 0x21 if 200 < i < len(good) - 10 and i % 9 == 0 else b
                                                        for i, b in enumerate(good)))
    put("image_file", "seed-header-only.gif", b"GIF89a" + struct.pack("<HH", 300, 20) + b"\x80\x00\x00")
    put("image_file", "hostile-gif-six-bytes.gif", b"GIF89a")


# ---------------------------------------------------------------- texts

def text_files():
    ann = (b'{"format":"quorlex-annotations","version":1,"objects":['
           b'{"kind":"rectangle","points":[[10,10],[50,40]],"pen":"#ff0000ff","penWidth":2,"fill":"#00000000"},'
           b'{"kind":"text","points":[[5,5],[60,20]],"pen":"#000000ff","font":"DejaVu Sans,12,-1,5,400,0,0,0,0,0",'
           b'"text":"Top of sand"},'
           b'{"kind":"arrow","points":[[0,0],[30,30]],"pen":"#0000ffff","penWidth":1}]}')
    put("annotations", "seed-three-objects.ann", ann)
    put("annotations", "seed-empty.ann", b'{"format":"quorlex-annotations","version":1,"objects":[]}')
    put("annotations", "hostile-huge-font.ann",
        b'{"format":"quorlex-annotations","version":1,"objects":[{"kind":"text","points":[[0,0],[9,9]],'
        b'"font":"Sans,1e30,2147483647,5,400,0,0,0,0,0","text":"x"}]}')
    put("annotations", "hostile-far-points.ann",
        b'{"format":"quorlex-annotations","version":1,"objects":[{"kind":"polygon","points":[[1e7,-1e7],[-1e7,1e7],'
        b'[9999999,9999999]],"penWidth":100000}]}')
    put("annotations", "hostile-nan-like.ann",
        b'{"format":"quorlex-annotations","version":1,"objects":[{"kind":"line","points":[[1e400,0],[0,-1e400]]}]}')
    put("annotations", "hostile-version-huge.ann", b'{"format":"quorlex-annotations","version":1e308,"objects":[]}')
    put("annotations", "hostile-nesting.ann", b"[" * 5000 + b"]" * 5000)
    put("annotations", "hostile-bad-picture.ann",
        b'{"format":"quorlex-annotations","version":1,"objects":[{"kind":"stamp","points":[[0,0],[5,5]],'
        b'"picture":"iVBORw0KGgo' + b"A" * 40 + b'"}]}')

    put("depth_index", "seed-index.txt", b"100.00^1500.00^11900.00^2500.00")
    put("depth_index", "seed-packed.txt", b"Well A~comment~120.50^1000.00^900.25^1100.00~8.5^11")
    put("depth_index", "seed-unset.txt", b"-999.25^-999.25^-999.25^-999.25")
    put("depth_index", "hostile-huge-values.txt", b"1e38^3.4e38^-3.5e38^" + b"9" * 400)
    put("depth_index", "hostile-nan-inf.txt", b"nan^inf^-inf^1e-50")
    put("depth_index", "hostile-many-fields.txt", b"^" * 4000)
    put("depth_index", "hostile-latin1.txt", b"\xff\xfe12\xe9^3^4^5")

    scales = "".join(line + "\r\n" for line in (
        "Gamma Ray|0.00|150.00|0.00|2.50|0", "Resistivity Log|0.20|2000|3.25|8.25|1", "Porosity 2|0.45|-0.15|3.25|8.25|0"))
    put("curve_scales", "seed-scales.txt", scales.encode())
    put("curve_scales", "hostile-huge-numbers.txt",
        ("Huge|" + "9" * 400 + "|-" + "9" * 400 + "|0|" + "9" * 50 + "|1\r\nZero span|1|2|3|3|0\r\n").encode())
    put("curve_scales", "hostile-log-of-negative.txt", b"Neg|-5|-0.000001|0|1e-300|7\n")
    put("curve_scales", "hostile-short-lines.txt", b"|||||\n|\na|b\r\r\r" + b"x|" * 2000 + b"\n")
    put("curve_scales", "hostile-windows-1252.txt", b"\x93Gamma\x94|0|150|0|2.5|0\r\n")


if __name__ == "__main__":
    tiff_files()
    dib_files()
    jpeg_files()
    text_files()
