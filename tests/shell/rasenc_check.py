# Decodes a BMP, PCX, TIFF or PNG file of the raster encoders on its own (standard library
# only) and again through ImageMagick, and prints the pixels as RRGGBB rows when both agree.
import struct
import subprocess
import sys
import zlib


def bits(data, width):
    return [(data[x >> 3] >> (7 - (x & 7))) & 1 for x in range(width)]


def bmp(b):
    assert b[:2] == b"BM", "magic"
    size, off = struct.unpack_from("<I4xI", b, 2)
    assert size == len(b), "file size %d, file has %d" % (size, len(b))
    _, w, h, planes, depth, comp = struct.unpack_from("<IiiHHI", b, 14)
    assert planes == 1 and comp == 0
    stride = ((w * depth + 31) // 32) * 4
    assert off + stride * h == len(b), "pixel data length"
    pal = [b[54 + 4 * i:54 + 4 * i + 3][::-1] for i in range((off - 54) // 4)]
    rows = []
    for y in range(h):
        r = b[off + (h - 1 - y) * stride:]
        if depth == 1:
            rows.append([pal[v].hex() for v in bits(r, w)])
        elif depth == 8:
            rows.append([pal[r[x]].hex() for x in range(w)])
        elif depth == 24:
            rows.append([r[3 * x:3 * x + 3][::-1].hex() for x in range(w)])
        else:
            raise AssertionError("depth %d" % depth)
    return w, h, rows


def pcx(b):
    assert b[0] == 10 and b[2] == 1
    bpp, x0, y0, x1, y1 = struct.unpack_from("<BHHHH", b, 3)
    planes = b[65]
    bpl = struct.unpack_from("<H", b, 66)[0]
    w, h = x1 - x0 + 1, y1 - y0 + 1
    p, rows = 128, []
    for y in range(h):
        line = bytearray()
        while len(line) < planes * bpl:
            c = b[p]
            p += 1
            if c >= 0xC0:
                line += bytes([b[p]]) * (c & 0x3F)
                p += 1
            else:
                line.append(c)
        assert len(line) == planes * bpl, "run crosses the end of a row"
        if bpp == 1 and planes == 1:
            rows.append(["ffffff" if v else "000000" for v in bits(line, w)])
        elif bpp == 1 and planes == 4:
            pal = [b[16 + 3 * i:19 + 3 * i].hex() for i in range(16)]
            pb = [bits(line[k * bpl:(k + 1) * bpl], w) for k in range(4)]
            rows.append([pal[sum(pb[k][x] << k for k in range(4))] for x in range(w)])
        elif bpp == 8 and planes == 3:
            rows.append([bytes([line[x], line[bpl + x], line[2 * bpl + x]]).hex() for x in range(w)])
        else:
            raise AssertionError("pcx layout")
    assert p == len(b), "trailing bytes"
    return w, h, rows


def unpackbits(s, n):
    out, p = bytearray(), 0
    while len(out) < n:
        c = struct.unpack_from("b", s, p)[0]
        p += 1
        if c >= 0:
            out += s[p:p + c + 1]
            p += c + 1
        elif c != -128:
            out += bytes([s[p]]) * (1 - c)
            p += 1
    assert len(out) == n, "packbits row overruns"
    return out, p


def tiff(b):
    assert b[:4] == b"II*\0"
    ifd = struct.unpack_from("<I", b, 4)[0]
    n = struct.unpack_from("<H", b, ifd)[0]
    tags = {}
    for i in range(n):
        tag, typ, cnt, val = struct.unpack_from("<HHII", b, ifd + 2 + 12 * i)
        if typ == 3 and cnt == 1:
            val &= 0xFFFF
        elif typ == 3 and cnt * 2 > 4:
            val = struct.unpack_from("<%dH" % cnt, b, val)
        elif typ == 4 and cnt > 1:
            val = struct.unpack_from("<%dI" % cnt, b, val)
        tags[tag] = val
    w, h, photo, comp = tags[256], tags[257], tags[262], tags[259]
    spp = tags.get(277, 1)
    bps = tags[258] if spp == 1 else 8
    rps = tags.get(278, h)
    offs, cnts = tags[273], tags[279]
    if isinstance(offs, int):
        offs, cnts = [offs], [cnts]
    rowlen = (w * bps * spp + 7) // 8
    rows = []
    for y in range(h):
        s = y // rps
        data = b[offs[s]:offs[s] + cnts[s]]
        k = y % rps
        if comp == 1:
            r = data[k * rowlen:(k + 1) * rowlen]
        else:
            q = 0
            for _ in range(k + 1):
                r, used = unpackbits(data[q:], rowlen)
                q += used
        assert len(r) == rowlen
        if bps == 1:
            white = 0 if photo == 0 else 1
            rows.append(["ffffff" if v == white else "000000" for v in bits(r, w)])
        else:
            rows.append([r[3 * x:3 * x + 3].hex() for x in range(w)])
    return w, h, rows


def png(b):
    assert b[:8] == b"\x89PNG\r\n\x1a\n"
    p, idat, texts = 8, b"", {}
    while p < len(b):
        n, kind = struct.unpack_from(">I4s", b, p)
        body = b[p + 8:p + 8 + n]
        assert zlib.crc32(kind + body) == struct.unpack_from(">I", b, p + 8 + n)[0], "crc"
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 1 and ctype == 0
        elif kind == b"IDAT":
            idat += body
        elif kind == b"tEXt":
            k, v = body.split(b"\0", 1)
            texts[k.decode()] = v.decode()
        p += 12 + n
    raw = zlib.decompress(idat)
    stride = (w + 7) // 8
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        assert f in (0, 2), "filter %d" % f
        if f == 2:
            line = bytearray((line[i] + prev[i]) & 255 for i in range(stride))
        prev = line
        rows.append(["ffffff" if v else "000000" for v in bits(line, w)])
    print("TEXT Title=%s Software=%s" % (texts.get("Title"), texts.get("Software")))
    return w, h, rows


def magick(path):
    geo = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    w, h = map(int, geo.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    assert len(raw) == 3 * w * h, "ImageMagick pixel count"
    return w, h, [[raw[3 * (y * w + x):3 * (y * w + x) + 3].hex() for x in range(w)] for y in range(h)]


def main():
    path, kind = sys.argv[1], sys.argv[2]
    b = open(path, "rb").read()
    w, h, rows = {"bmp": bmp, "pcx": pcx, "tif": tiff, "png": png}[kind](b)
    mw, mh, mrows = magick(path)
    if kind == "pcx" and b[3] == 1 and b[65] == 1:
        # ImageMagick shows a set bit of a one-bit PCX as black whatever the header palette
        # says; the format's own convention (and the decoder above) takes it as white.
        flip = {"000000": "ffffff", "ffffff": "000000"}
        mrows = [[flip[v] for v in r] for r in mrows]
    if (mw, mh, mrows) != (w, h, rows):
        print("MISMATCH ImageMagick %dx%d %s" % (mw, mh, mrows))
    print("%d %d" % (w, h))
    for r in rows:
        print(" ".join(r))


main()
