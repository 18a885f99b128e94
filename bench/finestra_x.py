# SPDX-License-Identifier: GPL-3.0-or-later
"""The real window on an X display, driven and timed from outside.

A press is made with XTest, the beeps are read as XKB bell events, and the
time the program leaves its event pump waiting is measured with
_NET_WM_PING: the toolkit answers a ping from its event pump, so while a
render runs one ping at a time is kept in flight and the longest round trip
is the longest wait between two yields. Only libX11 and libXtst (ctypes).
"""

import ctypes
import os
import select
import time

_x = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")

_vp, _ul, _int, _uint = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint


def _firma(lib, nome, restype, *argtypes):
    f = getattr(lib, nome)
    f.restype = restype
    f.argtypes = list(argtypes)


_firma(_x, "XOpenDisplay", _vp, ctypes.c_char_p)
_firma(_x, "XCloseDisplay", _int, _vp)
_firma(_x, "XDefaultRootWindow", _ul, _vp)
_firma(_x, "XConnectionNumber", _int, _vp)
_firma(_x, "XInternAtom", _ul, _vp, ctypes.c_char_p, _int)
_firma(_x, "XSelectInput", _int, _vp, _ul, ctypes.c_long)
_firma(_x, "XSendEvent", _int, _vp, _ul, _int, ctypes.c_long, _vp)
_firma(_x, "XFlush", _int, _vp)
_firma(_x, "XSync", _int, _vp, _int)
_firma(_x, "XPending", _int, _vp)
_firma(_x, "XNextEvent", _int, _vp, _vp)
_firma(_x, "XKeysymToKeycode", ctypes.c_ubyte, _vp, _ul)
_firma(_x, "XTranslateCoordinates", _int, _vp, _ul, _ul, _int, _int,
       ctypes.POINTER(_int), ctypes.POINTER(_int), ctypes.POINTER(_ul))
_firma(_x, "XGetGeometry", _int, _vp, _ul, ctypes.POINTER(_ul), ctypes.POINTER(_int), ctypes.POINTER(_int),
       ctypes.POINTER(_uint), ctypes.POINTER(_uint), ctypes.POINTER(_uint), ctypes.POINTER(_uint))
_firma(_x, "XkbQueryExtension", _int, _vp, ctypes.POINTER(_int), ctypes.POINTER(_int), ctypes.POINTER(_int),
       ctypes.POINTER(_int), ctypes.POINTER(_int))
_firma(_x, "XkbSelectEvents", _int, _vp, _uint, _ul, _ul)
_firma(_xtst, "XTestFakeMotionEvent", _int, _vp, _int, _int, _int, _ul)
_firma(_xtst, "XTestFakeButtonEvent", _int, _vp, _uint, _int, _ul)
_firma(_xtst, "XTestFakeKeyEvent", _int, _vp, _uint, _int, _ul)


class _messaggio(ctypes.Structure):  # XClientMessageEvent
    _fields_ = [("type", _int), ("serial", _ul), ("send_event", _int), ("display", _vp), ("window", _ul),
                ("message_type", _ul), ("format", _int), ("data", ctypes.c_long * 5)]


class _xkb(ctypes.Structure):  # the head that every XKB event shares
    _fields_ = [("type", _int), ("serial", _ul), ("send_event", _int), ("display", _vp), ("time", _ul),
                ("xkb_type", _int), ("device", _uint)]


class _evento(ctypes.Union):
    _fields_ = [("type", _int), ("xclient", _messaggio), ("xkb", _xkb), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_STRUCTURE_NOTIFY = 1 << 17
_SUBSTRUCTURE_NOTIFY = 1 << 19
_XKB_USE_CORE_KBD = 0x100
_XKB_BELL_NOTIFY = 8
_XK_SHIFT_L = 0xFFE1


class display_x:
    def __init__(self, nome=None):
        self.d = _x.XOpenDisplay(nome.encode() if nome else None)
        if not self.d:
            raise RuntimeError("cannot open the X display %s" % (nome or os.environ.get("DISPLAY", "")))
        self.root = _x.XDefaultRootWindow(self.d)
        self.fd = _x.XConnectionNumber(self.d)
        self.wm_protocols = _x.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        self.net_wm_ping = _x.XInternAtom(self.d, b"_NET_WM_PING", 0)
        op, ev, err, maj, mi = (_int() for _ in range(5))
        maj.value, mi.value = 1, 0
        if not _x.XkbQueryExtension(self.d, ctypes.byref(op), ctypes.byref(ev), ctypes.byref(err),
                                    ctypes.byref(maj), ctypes.byref(mi)):
            raise RuntimeError("the X server has no XKB extension: beeps cannot be heard")
        self.xkb_evento = ev.value
        _x.XkbSelectEvents(self.d, _XKB_USE_CORE_KBD, 1 << _XKB_BELL_NOTIFY, 1 << _XKB_BELL_NOTIFY)
        # the answers to pings go to the root window, for the clients that
        # listen there to one of two masks (the toolkit names StructureNotify)
        _x.XSelectInput(self.d, self.root, _STRUCTURE_NOTIFY | _SUBSTRUCTURE_NOTIFY)
        self.shift = _x.XKeysymToKeycode(self.d, _XK_SHIFT_L)
        _x.XSync(self.d, 0)
        self._seq = 0

    def chiudi(self):
        _x.XCloseDisplay(self.d)

    def origine(self, finestra):
        """The client area's top-left corner on the screen, and its size."""
        x, y, figlio = _int(), _int(), _ul()
        _x.XTranslateCoordinates(self.d, finestra, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                 ctypes.byref(figlio))
        r, gx, gy, w, h, b, p = _ul(), _int(), _int(), _uint(), _uint(), _uint(), _uint()
        _x.XGetGeometry(self.d, finestra, ctypes.byref(r), ctypes.byref(gx), ctypes.byref(gy), ctypes.byref(w),
                        ctypes.byref(h), ctypes.byref(b), ctypes.byref(p))
        return x.value, y.value, w.value, h.value

    def _ping(self, finestra):
        self._seq += 1
        e = _evento()
        e.xclient.type = _CLIENT_MESSAGE
        e.xclient.window = finestra
        e.xclient.message_type = self.wm_protocols
        e.xclient.format = 32
        e.xclient.data[0] = self.net_wm_ping
        e.xclient.data[1] = self._seq
        e.xclient.data[2] = finestra
        _x.XSendEvent(self.d, finestra, 0, 0, ctypes.byref(e))
        _x.XFlush(self.d)
        return self._seq

    def _eventi(self, fino_a):
        """Yields (kind, value, time) until the deadline: ("bip", None, t) or ("pong", seq, t)."""
        e = _evento()
        while True:
            while _x.XPending(self.d):
                _x.XNextEvent(self.d, ctypes.byref(e))
                t = time.perf_counter()
                if e.type == self.xkb_evento and e.xkb.xkb_type == _XKB_BELL_NOTIFY:
                    yield "bip", None, t
                elif (e.type == _CLIENT_MESSAGE and e.xclient.window == self.root
                      and e.xclient.data[0] == self.net_wm_ping):
                    yield "pong", e.xclient.data[1], t
            resto = fino_a - time.perf_counter()
            if resto <= 0:
                return
            select.select([self.fd], [], [], min(resto, 0.05))

    def risponde(self, finestra, limite=5.0):
        """Seconds for one ping's round trip, or None if no answer within the limit."""
        for _ in self._eventi(time.perf_counter()):
            pass
        t0 = time.perf_counter()
        seq = self._ping(finestra)
        for tipo, v, t in self._eventi(t0 + limite):
            if tipo == "pong" and v == seq:
                return t - t0
        return None

    def quiete(self, finestra, secondi=0.3, limite=30.0):
        """Waits until the program answers every ping quickly for a while (no pass running)."""
        fine = time.perf_counter() + limite
        calma_da = None
        while time.perf_counter() < fine:
            rtt = self.risponde(finestra, 2.0)
            ora = time.perf_counter()
            if rtt is not None and rtt < 0.005:
                calma_da = calma_da or ora
                if ora - calma_da >= secondi:
                    return True
            else:
                calma_da = None
            time.sleep(0.01)
        return False

    def premi_e_attendi(self, finestra, x, y, bip_attesi, limite=60.0, ping=True):
        """Shift+press at client point (x, y) and wait for bip_attesi beeps.

        Returns a dict: seconds to the last beep, to the first beep, the ping
        round trips during the wait (none without ping), and the beeps heard
        (fewer on time-out).
        """
        ox, oy, _, _ = self.origine(finestra)
        for _ in self._eventi(time.perf_counter()):
            pass
        d = self.d
        _xtst.XTestFakeMotionEvent(d, -1, ox + x, oy + y, 0)
        _xtst.XTestFakeKeyEvent(d, self.shift, 1, 0)
        _xtst.XTestFakeButtonEvent(d, 1, 1, 0)
        _xtst.XTestFakeButtonEvent(d, 1, 0, 0)
        _xtst.XTestFakeKeyEvent(d, self.shift, 0, 0)
        t0 = time.perf_counter()
        _x.XFlush(d)
        bip = []
        giri = []
        in_volo, partito = (self._ping(finestra) if ping else None), time.perf_counter()
        for tipo, v, t in self._eventi(t0 + limite):
            if tipo == "bip":
                bip.append(t - t0)
                if len(bip) >= bip_attesi:
                    break
            elif in_volo is not None and v == in_volo:
                giri.append(t - partito)
                in_volo, partito = self._ping(finestra), time.perf_counter()
        # the ping still in flight when the last beep came
        for tipo, v, t in self._eventi(time.perf_counter() + (2.0 if ping else 0)):
            if tipo == "pong" and v == in_volo:
                giri.append(t - partito)
                break
        return {"bip": bip, "giri": giri,
                "tempo": bip[-1] if len(bip) >= bip_attesi else None,
                "primo_bip": bip[0] if bip else None}
