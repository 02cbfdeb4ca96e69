#!/usr/bin/python3
"""The browser build in headless Chromium, in a 360x740 phone viewport at device pixel ratio 3
with touch: the page loads cleanly to the level's start, real touches start and steer and close an
ad, the bot wins level 1 and the stored level survives a reload. Screenshots of the start screen
and a dialog go to --screenshots. Usage: run_tests.py SITE_FOLDER [--screenshots DIR] [-k NAME]"""

import argparse
import http.server
import json
import sys
import threading
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from browser import Browser, BrowserError, Server  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
# Generous bounds for a loaded 2-core machine: every wait is on a condition, never a sleep.
LOAD_SECONDS = 90
LEVEL_SECONDS = 300


class UnionServer:
    """The union configuration the game asks for at start, served cross-origin on loopback as a
    real server would (with CORS), so the page's fetch backend has a real answer to read. `answer`
    decides how it answers: (status, body bytes, seconds to stall after the first body bytes)."""

    BODY = json.dumps({"longInterval": 60, "shortInterval": 30, "union3": False, "noUnion3": False}).encode()

    def __init__(self):
        self.requests = 0
        self.answer = (200, self.BODY, 0)
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802
                owner.requests += 1
                status, body, stall = owner.answer
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Cross-Origin-Resource-Policy", "cross-origin")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    if stall:
                        self.wfile.write(body[:10])
                        self.wfile.flush()
                        time.sleep(stall)
                        body = body[10:]
                    self.wfile.write(body)
                except OSError:  # the page gave up on it
                    pass

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/union.json"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Context:
    def __init__(self, site: Path, shots: Path):
        self.site_server_folder = site
        self.site_server = Server(site, ROOT / "scripts/web/serve.py")
        self.union = UnionServer()
        self.shots = shots

    def url(self, **params) -> str:
        params.setdefault("union", self.union.url)
        return self.site_server.url + "?" + "&".join(f"{k}={v}" for k, v in params.items())

    def close(self):
        self.site_server.close()
        self.union.close()


def state(b: Browser) -> dict:
    return b.evaluate("window.pomelix.state()")


def open_phone(ctx: Context, **params) -> Browser:
    b = Browser()
    b.phone()
    b.navigate(ctx.url(**params))
    return b


def wait_tap_to_start(b: Browser):
    b.wait_for("window.pomelix && window.pomelix.started && window.pomelix.state().gameStep === 'TapToStart'",
               LOAD_SECONDS, "the level waiting for the start swipe")


def wait_state(b: Browser, predicate: str, what: str, timeout: float = 60):
    """Waits until `predicate` (JavaScript over s, the state) holds."""
    return b.wait_for(f"(function(s) {{ return {predicate}; }})(window.pomelix.state())", timeout, what)


def console_errors(b: Browser):
    return [text for level, text in b.console if level == "error"] + [str(e) for e in b.exceptions]


def hold(b: Browser, point, seconds: float):
    """A finger down on point, held, then lifted: a real touch, as long as a person's press."""
    b.touch("touchStart", [point])
    time.sleep(seconds)
    b.touch("touchEnd", [])


def drag(b: Browser, start, end, seconds: float, steps: int = 12, lift: bool = True):
    b.touch("touchStart", [start])
    for i in range(1, steps + 1):
        t = i / steps
        time.sleep(seconds / steps)
        b.touch("touchMove", [(start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)])
    if lift:
        b.touch("touchEnd", [])


def check(condition: bool, message: str):
    if not condition:
        raise AssertionError(message)


# [SECTION] the tests


def test_page_loads_clean_to_the_start_swipe(ctx: Context):
    with open_phone(ctx) as b:
        wait_tap_to_start(b)
        s = state(b)
        check(s["scene"] == "Pomelix_GameScene", f"scene {s['scene']}")
        check(ctx.union.requests >= 1, "the game never asked for its union configuration")
        # The picture is the largest 9:16 rectangle, centred, drawn at the device's pixel ratio.
        box = b.evaluate("(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()")
        check(box[2] == 360 and abs(box[3] - 640) <= 1 and abs(box[1] - 50) <= 1, f"canvas box {box}")
        check(box[4] == 1080 and abs(box[5] - 1920) <= 3, f"drawing buffer {box[4]}x{box[5]}, not 3x the CSS size")
        b.screenshot(ctx.shots / "web_start.png")
        errors = console_errors(b)
        check(not errors, f"console errors: {errors}")


def test_a_setting_the_game_refuses_is_shown_on_the_page(ctx: Context):
    # The runner refuses --levels 0 before its first frame, as on the desktop (status 2).
    with open_phone(ctx, levels=0) as b:
        text = b.wait_for("window.pomelix && window.pomelix.exitCode !== null && "
                          "document.getElementById('loading').textContent", LOAD_SECONDS, "the refusal on the page")
        check(b.evaluate("window.pomelix.exitCode") == 2, "the refusal's status is not 2")
        check("--levels expects" in text and not b.evaluate("window.pomelix.started"), f"the page says {text!r}")


def test_a_landscape_window_keeps_the_portrait_picture_centred(ctx: Context):
    with open_phone(ctx) as b:
        wait_tap_to_start(b)
        b.call("Emulation.setDeviceMetricsOverride", width=740, height=360, deviceScaleFactor=3, mobile=True)
        box = "(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();" \
              " return [r.left, r.top, r.width, r.height, c.width, c.height]; })()"
        # 9:16 of the height, centred, with the page's plain background beside it; the drawing
        # buffer follows at the device's pixel ratio.
        b.wait_for(f"(([x, y, w, h, bw, bh]) => Math.abs(w - 202.5) <= 1 && h === 360 && bw === Math.round(w * 3))({box})",
                   20, "the picture to fit the landscape window")
        x, y, w, h, _, _ = b.evaluate(box)
        check(abs(x - (740 - w) / 2) <= 1 and y == 0, f"picture at {x}, {y}")
        frame = state(b)["frame"]
        wait_state(b, f"s.frame > {frame} + 10 && s.gameStep === 'TapToStart'", "the game to go on after the resize")


def test_real_touches_swipe_to_start_and_steer(ctx: Context):
    with open_phone(ctx) as b:
        wait_tap_to_start(b)
        # A horizontal drag of more than 15 screen pixels starts the level; the finger stays down.
        drag(b, (180, 560), (190, 560), 0.2, lift=False)
        wait_state(b, "s.gameStep === 'Start'", "the level to start after the swipe")
        # The body follows the finger sideways (0.01 world units a screen pixel), both ways, while
        # it runs: small moves, so that it does not leave the track before the checks.
        x1 = state(b)["body"]["center"][0]
        b.touch("touchMove", [(200, 560)])
        x2 = wait_state(b, f"s.body.center[0] > {x1} + 0.05 && [s.body.center[0]]", "the body to follow the finger right",
                        20)[0]
        b.touch("touchMove", [(180, 560)])
        wait_state(b, f"s.body.center[0] < {x2} - 0.05", "the body to follow the finger left", 20)
        # The page itself neither scrolled, zoomed nor selected anything under the finger.
        page = b.evaluate("[window.scrollX, window.scrollY, window.visualViewport.scale, "
                          "String(document.getSelection())]")
        check(page == [0, 0, 1, ""], f"the page moved under the finger: scroll, zoom, selection {page}")
        b.touch("touchEnd", [])
        errors = console_errors(b)
        check(not errors, f"console errors: {errors}")


def test_held_touch_skips_and_closes_the_rewarded_video(ctx: Context):
    with open_phone(ctx) as b:
        wait_tap_to_start(b)
        hold(b, b.evaluate("window.pomelix.locate('Canvas/Skin')"), 0.08)
        wait_state(b, "s.dialogs.includes('SkinView')", "the skin store to open")
        b.screenshot(ctx.shots / "web_dialog.png")
        video = "Canvas/SkinView/Panel/Bottom/FreeDiamonds/BtnVideo"

        # Skip: held 150 ms, as a person presses, while the video plays.
        hold(b, b.evaluate(f"window.pomelix.locate('{video}')"), 0.08)
        wait_state(b, "s.ad.screen === 'RewardedVideo' && s.ad.skip", "the rewarded video")
        hold(b, b.evaluate("window.pomelix.adButton('skip')"), 0.15)
        wait_state(b, "s.ad.screen === 'None'", "the held Skip to leave the video")
        check(state(b)["dialogs"][-1:] == ["SkinView"], "the store did not stay open under the skipped video")

        # The end card's X: held 150 ms once the video has played. The stand-in loads its next
        # video a second of game time after the last one.
        skipped_at = state(b)["time"]
        wait_state(b, f"s.time > {skipped_at} + 1.5", "the next video to load")
        hold(b, b.evaluate(f"window.pomelix.locate('{video}')"), 0.08)
        wait_state(b, "s.ad.screen === 'RewardedVideo'", "the second rewarded video")
        wait_state(b, "s.ad.screen === 'VideoEndCard' && s.ad.close", "the video's end card (15 s of game time)",
                   LEVEL_SECONDS)
        hold(b, b.evaluate("window.pomelix.adButton('close')"), 0.15)
        wait_state(b, "s.ad.screen === 'None'", "the held X to close the end card")
        # The reward is offered over the store, which the press on X did not close.
        wait_state(b, "s.dialogs.join() === 'SkinView,GetItemView'", "the video's reward over the store")


def test_bot_wins_level_one_and_the_level_survives_a_reload(ctx: Context):
    with open_phone(ctx, autoplay=1, levels=1, seed=1) as b:
        b.wait_for("document.title === 'Pomelix: done'", LEVEL_SECONDS, "the bot's level 1 to end")
        ended = json.loads(b.evaluate("document.getElementById('pomelix-state').textContent"))
        check(b.evaluate("window.pomelix.exitCode") == 0, "the run did not end with status 0")
        check(ended["player"]["level"] == 2, f"stored level after the win: {ended['player'].get('level')}")
        check(b.evaluate("window.pomelix.saved()", await_promise=True), "the save never reached IndexedDB")
        # The same browser profile, a new page load: the store comes back from IndexedDB.
        b.navigate(ctx.url())
        wait_tap_to_start(b)
        s = state(b)
        check(s["player"]["level"] == 2, f"stored level after the reload: {s['player'].get('level')}")
        check(s["level"]["id"] == 2, f"the level played after the reload: {s['level']['id']}")
        errors = console_errors(b)
        check(not errors, f"console errors: {errors}")


def test_http_answers_reach_the_game_as_on_the_desktop(ctx: Context):
    # The game's start-up request for its union configuration, answered in every way that matters;
    # the game logs what it got: the body, or the failure's text, the desktop's texts for bounds.
    closed_port = ctx.union.url.replace(str(ctx.union.server.server_address[1]), "9")
    cases = [
        ("a 2xx answer reaches the game byte for byte", (200, UnionServer.BODY, 0), None,
         "I Server Response:" + UnionServer.BODY.decode()),
        ("another status is the status, as curl reports it", (404, b"not here", 0), None, "failed: HTTP 404"),
        ("an answer over the size bound is stopped", (200, b"x" * (2 * 1024 * 1024), 0), None,
         "failed: answer larger than 65536 bytes"),  # a configuration answer's bound
        ("an answer that stops sending is given up", (200, UnionServer.BODY, 15), None,
         "failed: answer stalled: nothing for 10000 ms"),
        ("no server at all is a failure, not a hang", (200, b"", 0), closed_port, "failed: cannot reach the server ("),
    ]
    for reason, answer, url, expected in cases:
        ctx.union.answer = answer
        params = {"union": url} if url else {}
        with open_phone(ctx, **params) as b:
            try:
                b.wait_for(f"window.pomelix && window.pomelix.log.some((l) => l.includes({json.dumps(expected)}))", 60,
                           f"the log line {expected!r}")
            except BrowserError as error:
                lines = [line for line in b.evaluate("window.pomelix.log") if "http" in line or "Server" in line]
                raise AssertionError(f"{reason}: {error}; http lines: {lines}")
    ctx.union.answer = (200, UnionServer.BODY, 0)


def set_page_hidden(b: Browser, hidden: bool):
    """The page goes to the background (another tab, the phone's home screen) and back, as the
    browser tells it: visibilityState and a visibilitychange event."""
    b.evaluate(f"Object.defineProperty(document, 'visibilityState', {{value: '{'hidden' if hidden else 'visible'}', "
               f"configurable: true}}); Object.defineProperty(document, 'hidden', {{value: {str(hidden).lower()}, "
               "configurable: true}); document.dispatchEvent(new Event('visibilitychange')); true")


def log_count(b: Browser, text: str) -> int:
    return b.evaluate(f"window.pomelix.log.filter((l) => l.includes({json.dumps(text)})).length")


def test_sound_starts_at_the_first_touch_and_a_hidden_page_pauses(ctx: Context):
    with open_phone(ctx) as b:
        wait_tap_to_start(b)
        audio = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
        # A browser keeps a page's sound suspended until a gesture (headless Chromium driven over
        # DevTools lets it run from the start, so it is suspended here as a phone's browser does).
        b.evaluate("Module.SDL2.audioContext.suspend().then(() => true)", await_promise=True)
        check(b.evaluate(audio) == "suspended", f"sound before any touch: {b.evaluate(audio)}")
        hold(b, (180, 300), 0.05)
        b.wait_for(f"({audio}) === 'running'", 20, "the sound to start at the first touch")

        scheduled = log_count(b, "java: scheduleNotification")
        unscheduled = log_count(b, "java: unscheduleNotification")
        set_page_hidden(b, True)
        # The app's pause runs when the page says it is hidden, not at the next frame (a hidden
        # page draws none): the notifications are scheduled at once, and their file is written.
        now = log_count(b, "java: scheduleNotification") - scheduled
        check(now == 14, f"{now} notifications scheduled on hiding, not 14")
        saved = b.evaluate("JSON.parse(Module.FS.readFile('/data/notifications.json', {encoding: 'utf8'})).length")
        check(saved == 14, f"notifications.json holds {saved}")
        check(b.evaluate(f"({audio})") == "running", "the page's sound itself stays on; the game pauses its voices")
        set_page_hidden(b, False)
        b.wait_for(f"window.pomelix.log.filter((l) => l.includes('java: unscheduleNotification')).length > {unscheduled}",
                   20, "the notifications to be cancelled when the page shows again")
        wait_state(b, "s.gameStep === 'TapToStart'", "the level to wait for its swipe again")


def test_installable_and_offline_after_the_first_visit(ctx: Context):
    # A server of its own, so that it can go away after the first visit.
    site = Server(ctx.site_server_folder, ROOT / "scripts/web/serve.py")
    try:
        with Browser() as b:
            b.phone()
            b.navigate(f"{site.url}?union={ctx.union.url}")
            wait_tap_to_start(b)
            manifest = b.evaluate("fetch('manifest.webmanifest').then((r) => r.json())", await_promise=True)
            check(manifest["display"] == "fullscreen" and manifest["orientation"] == "portrait", f"manifest {manifest}")
            sizes = b.evaluate("Promise.all(%s.map((i) => fetch(i.src).then((r) => r.blob()).then((blob) => "
                               "createImageBitmap(blob)).then((img) => img.width + 'x' + img.height)))"
                               % json.dumps(manifest["icons"]), await_promise=True)
            check(sizes == [i["sizes"] for i in manifest["icons"]], f"icons {sizes}")
            check(b.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True),
                  "no service worker")
            site.close()
            b.navigate(f"{site.url}?union={ctx.union.url}")
            wait_tap_to_start(b)
            check(b.evaluate("navigator.serviceWorker.controller !== null"), "the page did not come from the worker")
    finally:
        site.close()


TESTS = [test_page_loads_clean_to_the_start_swipe, test_a_landscape_window_keeps_the_portrait_picture_centred,
         test_real_touches_swipe_to_start_and_steer,
         test_held_touch_skips_and_closes_the_rewarded_video, test_bot_wins_level_one_and_the_level_survives_a_reload,
         test_http_answers_reach_the_game_as_on_the_desktop,
         test_sound_starts_at_the_first_touch_and_a_hidden_page_pauses,
         test_installable_and_offline_after_the_first_visit, test_a_setting_the_game_refuses_is_shown_on_the_page]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site", type=Path)
    parser.add_argument("--screenshots", type=Path, default=ROOT / "build/web-test")
    parser.add_argument("-k", dest="only", default="")
    args = parser.parse_args()
    args.screenshots.mkdir(parents=True, exist_ok=True)
    ctx = Context(args.site, args.screenshots)
    passed = failed = 0
    try:
        for test in TESTS:
            if args.only not in test.__name__:
                continue
            start = time.monotonic()
            try:
                test(ctx)
                passed += 1
                print(f"PASS {test.__name__} ({time.monotonic() - start:.1f} s)", flush=True)
            except (AssertionError, BrowserError) as error:
                failed += 1
                print(f"FAIL {test.__name__} ({time.monotonic() - start:.1f} s): {error}", flush=True)
            except Exception:
                failed += 1
                print(f"FAIL {test.__name__}:\n{traceback.format_exc()}", flush=True)
    finally:
        ctx.close()
    print(f"web: {passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
