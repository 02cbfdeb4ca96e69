#!/usr/bin/env python3
"""The game in a real X window (Xvfb), played with a real mouse and keyboard (xdotool).

  real_window_test.py POMELIX_BINARY OUT_DIR

What a person at a desktop does, each step waiting on the game's own STATE lines:
  1. the default window is the largest 9:16 one that fits a 1920x1080 display, centred, titled
     "Pomelix" with a 256x256 icon;
  2. in the skin store, the free-diamonds video is skipped by a 150 ms press on Skip, then watched
     to its end card, whose X (150 ms) closes it without closing the store beneath;
  3. Escape closes the dialogs one by one as their close buttons would, then does nothing;
  4. resized live to 1280x720 the picture stays 9:16 between plain black bars, and a click maps
     through the letterbox onto the button drawn there;
  5. levels are played until an interstitial comes, whose X closes it on a 150 ms press;
  6. --screen 1280x720 forces that window; --fullscreen fills the 1920x1080 screen, picture
     centred between bars; a 5 ms and a 300 ms click open the store there.
Screenshots (the X server's own pixels) are checked for the bars and the picture's place and are
written to OUT_DIR for looking. Runs under openbox for the title bars and fullscreen of a desktop. Exits 77 (skipped) when Xvfb,
openbox, xdotool, xwd or xprop are missing.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import realwindow as rw  # noqa: E402

SKIPPED = 77
HOLD = 0.150  # seconds of every press: a normal click, far longer than a frame
SCREEN_W, SCREEN_H = 1920, 1080


def check(condition, message):
    if not condition:
        raise rw.Failure(message)


def ready(state):
    return (state.get("watch") == "settled" and state.get("scene") == "Pomelix_GameScene" and
            state.get("gameStep") == "TapToStart" and not state.get("dialogs") and
            rw.button(state, "Canvas/Skin") is not None)


def diamonds(state):
    return (state.get("player") or {}).get("diamonds", 0)


def check_picture(image, geometry, state, name, out_dir):
    """The window's pixels on the X screen: black bars exactly outside the reported picture, the
    picture's own edge columns drawn. Writes the window's picture to OUT_DIR."""
    wx, wy, ww, wh = geometry
    check(wx >= 0 and wy >= 0 and wx + ww <= image.width and wy + wh <= image.height,
          "%s: the window %s is not wholly on the %dx%d screen" % (name, geometry, image.width, image.height))
    crop = image.crop(wx, wy, ww, wh)
    crop.write_png(os.path.join(out_dir, name + ".png"))
    px, py, pw, ph = state["screen"]["picture"]
    top = wh - py - ph  # the picture's top row, counted from the window's top
    check(abs(pw * 16 - ph * 9) <= 16, "%s: picture %dx%d is not 9:16" % (name, pw, ph))
    non_black = []
    for y in range(0, wh, 2):
        row_inside = top <= y < top + ph
        for x in range(ww):
            inside = row_inside and px <= x < px + pw
            p = crop.pixel(x, y)
            if not inside and p != (0, 0, 0):
                raise rw.Failure("%s: the bar at %d,%d is %s, not plain black" % (name, x, y, p))
        if row_inside:
            non_black.append(max(crop.pixel(px, y)) > 8 and max(crop.pixel(px + pw - 1, y)) > 8)
    drawn = sum(non_black) / max(len(non_black), 1)
    check(drawn > 0.9, "%s: the picture's edge columns %d and %d are mostly black (%.0f%% drawn): it is not where "
          "the game says" % (name, px, px + pw - 1, 100 * drawn))


def check_fits_display(geometry, frame):
    """The largest 9:16 window whose frame fits the screen, centred."""
    x, y, w, h = geometry
    left, right, top, bottom = frame
    outer = (x - left, y - top, w + left + right, h + top + bottom)
    check(w * 16 == h * 9, "default window %dx%d is not 9:16" % (w, h))
    check(outer[0] >= 0 and outer[1] >= 0 and outer[0] + outer[2] <= SCREEN_W and outer[1] + outer[3] <= SCREEN_H,
          "default window's frame %s leaves the %dx%d screen" % (outer, SCREEN_W, SCREEN_H))
    check(outer[3] + 16 > SCREEN_H or outer[2] + 9 > SCREEN_W, "default window %dx%d is not the largest" % (w, h))
    check(abs(2 * outer[0] + outer[2] - SCREEN_W) <= 1 and abs(2 * outer[1] + outer[3] - SCREEN_H) <= 1,
          "default window's frame %s is not centred" % (outer,))


def open_store(game, state, hold=HOLD):
    m = game.mark()
    game.press(state, rw.button(state, "Canvas/Skin")["rect"], hold)
    return game.wait("the store open and settled", lambda s: s.get("dialogs") == ["SkinView"] and
                     s.get("watch") == "settled" and rw.button(s, "FreeDiamonds/BtnVideo"), after=m)


def store_videos(game, state):
    state = open_store(game, state)
    before = diamonds(state)
    # The free-diamonds video, left by a 150 ms press on Skip: no reward, the store stays.
    state = game.press_and_wait(state, rw.button(state, "FreeDiamonds/BtnVideo")["rect"], "the video playing with Skip",
                                lambda s: s["ad"]["screen"] == "RewardedVideo" and s["ad"]["skip"], HOLD)
    m = game.mark()
    state = game.press_and_wait(state, state["ad"]["skip"], "the video gone after Skip",
                                lambda s: s["ad"]["screen"] == "None", HOLD)
    check(state["dialogs"] == ["SkinView"], "Skip closed more than the video: dialogs %s" % state["dialogs"])
    check(diamonds(state) == before, "a skipped video paid diamonds")
    # Watched to its end card; X held 150 ms closes it and only it.
    state = game.wait("the next video loaded", lambda s: s["ad"]["screen"] == "None" and s["ad"]["videoReady"] and
                      s.get("watch") == "settled" and rw.button(s, "FreeDiamonds/BtnVideo"), after=m)
    state = game.press_and_wait(state, rw.button(state, "FreeDiamonds/BtnVideo")["rect"], "the video's end card with X",
                                lambda s: s["ad"]["screen"] == "VideoEndCard" and s["ad"]["close"], HOLD)
    m = game.mark()
    game.press_and_wait(state, state["ad"]["close"], "the end card closed", lambda s: s["ad"]["screen"] == "None", HOLD)
    # The reward comes (its item dialog over the store, or the diamonds); the store never closes.
    state = game.wait("the video's reward", lambda s: (diamonds(s) > before or len(s.get("dialogs", [])) > 1) and
                      s.get("watch") == "settled", after=m)
    for seen in game.states_since(m):
        check(seen.get("dialogs") and seen["dialogs"][0] == "SkinView",
              "closing the end card closed the store beneath: dialogs %s" % seen.get("dialogs"))
    return state


def back_closes_dialogs(game, state):
    while state["dialogs"]:
        count = len(state["dialogs"])
        m = game.mark()
        game.key("Escape")
        state = game.wait("Escape closing %s" % state["dialogs"][-1],
                          lambda s, n=count: len(s.get("dialogs", [])) == n - 1 and s.get("watch") == "settled",
                          after=m)
    # Nothing open on the game screen: back does nothing on the desktop.
    game.key("Escape")
    game.wait_log("back: nothing to close")
    check(game.proc.poll() is None, "Escape with nothing open ended the game")
    return game.wait("the level still waiting", ready, after=game.mark() - 1)


def resize_live(game, display, state, out_dir):
    m = game.mark()
    display.xdotool("windowsize", game.window, 1280, 720, "windowmove", game.window, 320, 180)
    state = game.wait("the picture letterboxed in 1280x720", lambda s: s["screen"]["surface"] == [1280, 720] and
                      ready(s), after=m)
    check(state["screen"]["picture"] == [437, 0, 405, 720], "picture %s in 1280x720" % state["screen"]["picture"])
    check_picture(display.screenshot(), game.geometry(), state, "resized_1280x720", out_dir)
    # A click on the button drawn in the letterboxed picture reaches it.
    state = open_store(game, state)
    m = game.mark()
    game.key("Escape")
    return game.wait("the store closed by Escape", ready, after=m)


def interstitial(game, state):
    """Plays (and loses or wins) levels until the rules show an interstitial, then closes it."""
    deadline = time.monotonic() + 5 * rw.WAIT_SECONDS
    while time.monotonic() < deadline:
        m = game.mark()
        game.drag(state, (150, 600), (300, 600), 0.3)
        state = game.wait("the level over", lambda s: s["ad"]["screen"] == "Interstitial" or
                          (s.get("dialogs") == ["ResultView"] and s.get("watch") == "settled"), after=m)
        if state["ad"]["screen"] != "Interstitial":
            again = rw.button(state, "FailView/BtnRestart") or rw.button(state, "SuccessView/BtnClaim")
            check(again is not None, "a result screen without Restart or Claim: %s" % rw.summary(state))
            m = game.mark()
            game.press(state, again["rect"], HOLD)
            state = game.wait("an interstitial or the next level", lambda s: s["ad"]["screen"] == "Interstitial" or
                              ready(s), after=m)
        if state["ad"]["screen"] == "Interstitial":
            m = game.mark()
            state = game.wait("the interstitial's X", lambda s: s["ad"]["close"], after=m - 1)
            m = game.mark()
            game.press(state, state["ad"]["close"], HOLD)
            return game.wait("the interstitial closed", lambda s: s["ad"]["screen"] == "None", after=m)
    raise rw.Failure("no interstitial came")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, out_dir = sys.argv[1], sys.argv[2]
    missing = rw.missing_tools()
    if missing:
        print("SKIP: %s not installed (Debian packages xvfb, openbox, xdotool, x11-apps, x11-utils)" %
              ", ".join(missing))
        return SKIPPED
    os.makedirs(out_dir, exist_ok=True)
    display = rw.Display(SCREEN_W, SCREEN_H, out_dir)
    games = []
    try:
        print("default window on %dx%d (display %s)" % (SCREEN_W, SCREEN_H, display.name), flush=True)
        game = rw.Game(display, binary, [], out_dir, "default")
        games.append(game)
        game.find_window()
        state = game.wait("the first level waiting", ready)
        geometry = game.geometry()
        check_fits_display(geometry, game.frame_extents())
        check(game.display.xdotool("getwindowname", game.window).strip() == "Pomelix", "window title")
        check("Icon (256 x 256)" in display.xprop(game.window, "_NET_WM_ICON", 8), "the window has no 256x256 icon")
        check_picture(display.screenshot(), geometry, state, "default_603x1072", out_dir)

        print("store videos: Skip and the end card's X, held %d ms" % (HOLD * 1000), flush=True)
        state = store_videos(game, state)
        print("Escape", flush=True)
        state = back_closes_dialogs(game, state)
        print("live resize to 1280x720", flush=True)
        state = resize_live(game, display, state, out_dir)
        print("levels until an interstitial, closed by X held %d ms" % (HOLD * 1000), flush=True)
        interstitial(game, state)
        check(game.stop() == 0, "the game did not quit cleanly (status %s); see %s" % (game.proc.returncode, game.err_path))

        # A quick 5 ms click and a slow 300 ms one open the store as well.
        for name, args, expect_geometry, expect_picture, hold in (
                ("screen_1280x720", ["--screen", "1280x720"], (1280, 720), [437, 0, 405, 720], 0.005),
                ("fullscreen_1920x1080", ["--fullscreen"], (1920, 1080), [656, 0, 608, 1080], 0.300)):
            print(name, flush=True)
            game = rw.Game(display, binary, args, out_dir, name)
            games.append(game)
            game.find_window()
            state = game.wait("the first level waiting at its size", lambda s, e=expect_picture:
                              ready(s) and s["screen"]["picture"] == e)
            geometry = game.geometry()
            check(geometry[2:] == expect_geometry, "%s: window %s, expected %s" % (name, geometry, expect_geometry))
            check_picture(display.screenshot(), geometry, state, name, out_dir)
            state = open_store(game, state, hold)
            check(game.stop() == 0, "%s: the game did not quit cleanly (status %s)" % (name, game.proc.returncode))
        print("screenshots in %s" % out_dir)
        print("1 passed, 0 failed")
        return 0
    except (rw.Failure, OSError) as e:
        print("FAIL: %s" % e)
        for g in games:
            print("  log of %s: %s" % (g.name, g.err_path))
        return 1
    finally:
        for g in games:
            g.stop()
        display.stop()


if __name__ == "__main__":
    sys.exit(main())
