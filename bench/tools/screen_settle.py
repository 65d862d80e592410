#!/usr/bin/env python3
"""Times how long the X screen takes to settle after a command.

Runs the command (without waiting for it), then reads the screen (the root
window, or one rectangle of it) every few milliseconds and prints, in
milliseconds from the command's start, when it first changed and when it
last changed before it stayed the same for the quiet time; "-1" when it
never changed before the timeout. Reads the display from $DISPLAY through
libX11 (no other module needed).

    screen_settle.py [--quiet MS] [--timeout S] [--every MS] [--region X,Y,W,H]
                     [--shots FOLDER] -- command [args...]
Prints: first=<ms> settled=<ms> polls=<n>

    screen_settle.py --shot FILE.png [--region X,Y,W,H]
Writes one PNG of the screen (or the rectangle) as it is now, and nothing else.
"""
import argparse
import ctypes
import ctypes.util
import hashlib
import subprocess
import sys
import time
import os
import struct
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quiet", type=float, default=1500)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--every", type=float, default=3)
    parser.add_argument("--region", default="")
    parser.add_argument("--shots", default="", help="folder for a PNG of the screen at each change")
    parser.add_argument("--shot", default="", help="writes one PNG of the screen now and ends")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage = None  # a macro: the image's own destroy function is used below
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("screen_settle: cannot open the display", file=sys.stderr)
        return 1
    root = x11.XDefaultRootWindow(display)
    if args.region:
        x, y, w, h = (int(v) for v in args.region.split(","))
    else:
        x, y, w, h = 0, 0, x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    libc = ctypes.CDLL(None)
    libc.free.argtypes = [ctypes.c_void_p]

    def png(path, pixels, stride):
        # 32-bit BGRX rows to an RGB PNG.
        rows = bytearray()
        for row in range(h):
            line = pixels[row * stride:row * stride + w * 4]
            rgb = bytearray(w * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows += b"\0" + rgb

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))

    def digest(shot_at=None):
        image = x11.XGetImage(display, root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return b""
        size = image.contents.bytes_per_line * image.contents.height
        pixels = ctypes.string_at(image.contents.data, size)
        value = hashlib.blake2b(pixels, digest_size=16).digest()
        if shot_at is not None:
            png(shot_at, pixels, image.contents.bytes_per_line)
        libc.free(ctypes.cast(image.contents.data, ctypes.c_void_p))
        x11.XFree(image)
        return value

    if args.shot:
        digest(args.shot)
        return 0
    before = digest()
    started = time.monotonic()
    process = subprocess.Popen(command) if command else None
    first = -1.0
    last = -1.0
    last_digest = before
    polls = 0
    while True:
        now = time.monotonic()
        elapsed = (now - started) * 1000
        if elapsed > args.timeout * 1000:
            break
        if last >= 0 and elapsed - last >= args.quiet:
            break
        current = digest()
        polls += 1
        if current != last_digest:
            moment = (time.monotonic() - started) * 1000
            if first < 0:
                first = moment
            last = moment
            last_digest = current
            if args.shots:
                os.makedirs(args.shots, exist_ok=True)
                digest(os.path.join(args.shots, "%07d.png" % moment))
        time.sleep(args.every / 1000)
    print("first=%.0f settled=%.0f polls=%d" % (first, last, polls))
    if process is not None and process.poll() is None:
        # The command goes on (an app launched); it is the caller's.
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
