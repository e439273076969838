# Drives the real game window on an X display with XTest key presses and grabs two pictures of
# the screen: the pre-match caption of a VS match and the match some forty seconds later, after
# random moves and swaps of both players. Run from the build folder under Xvfb:
#   xvfb-run -a -s "-screen 0 800x600x24" sh -c './quarvel2 & sleep 1; python3 \
#       ../tests/matchview/scripts/window_pictures.py OUT_DIR; kill $!'
# Needs libX11, libXtst and ImageMagick's import.
import ctypes, subprocess, sys, time, random
x11 = ctypes.CDLL("libX11.so.6"); xt = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xt.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
d = x11.XOpenDisplay(None)
def key(name, hold=0.12):
    kc = x11.XKeysymToKeycode(d, x11.XStringToKeysym(name.encode()))
    xt.XTestFakeKeyEvent(d, kc, 1, 0); x11.XFlush(d); time.sleep(hold)
    xt.XTestFakeKeyEvent(d, kc, 0, 0); x11.XFlush(d); time.sleep(0.08)
def shot(path):
    subprocess.run(["import", "-window", "root", path])
out = sys.argv[1]
time.sleep(4)
xt.XTestFakeMotionEvent(d, -1, 200, 200, 0); x11.XFlush(d)
key("Control_L"); time.sleep(1.0)   # opening -> title
key("Control_L"); time.sleep(1.0)   # title -> mode select
key("v"); time.sleep(0.3)           # VS Mode
key("Control_L"); time.sleep(1.5)   # character select
key("Control_L"); time.sleep(1.5)   # stage select
key("Control_L"); time.sleep(2.5)   # match set-up, pre-match
shot(out + "/win_pre.png")
time.sleep(6)
random.seed(5)
t0 = time.time()
while time.time() - t0 < 40:
    key(random.choice(["t", "v", "f", "h", "Control_L", "Control_L"]), 0.06)
    key(random.choice(["Up", "Down", "Left", "Right", "Shift_L", "Shift_L"]), 0.06)
shot(out + "/win_match.png")
