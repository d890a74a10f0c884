#!/usr/bin/env python3
"""Gives each character of a text that the X keyboard map lacks a key of its own, so that
xdotool types it with that key instead of remapping a key for each press (the program may read
the remapped key only after xdotool has changed it back).
Usage: x11_keys.py <text>   (DISPLAY names the server)"""
import ctypes
import ctypes.util
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int)]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


def keysym(ch):
    code = ord(ch)
    return code if 0x20 <= code <= 0x7e or 0xa0 <= code <= 0xff else 0x01000000 + code


display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
low, high = ctypes.c_int(), ctypes.c_int()
x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
count = high.value - low.value + 1
per = ctypes.c_int()
table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
rows = [[table[i * per.value + j] for j in range(per.value)] for i in range(count)]
x11.XFree(table)
mapped = {s for row in rows for s in row if s}
free = [low.value + i for i, row in enumerate(rows) if not any(row)]
for ch in dict.fromkeys(sys.argv[1]):
    if ord(ch) < 0x80 or keysym(ch) in mapped:
        continue
    if not free:
        sys.exit("no free key for %r" % ch)
    syms = (ctypes.c_ulong * 2)(keysym(ch), keysym(ch))
    x11.XChangeKeyboardMapping(display, free.pop(), 2, syms, 1)
    mapped.add(keysym(ch))
x11.XSync(display, 0)
