#!/usr/bin/env python3
"""Runs the picture generator and the synthesizer on the small fixtures beside this file and
checks that every output exists and is a valid PNG or WAV of the expected size; that bad data
fails with a message naming the file and the line; and that a second run renders nothing."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL: " + what)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def run(args, env=None):
    e = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    return subprocess.run(args, capture_output=True, text=True, env=e)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tools", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--flags", required=True)
    ap.add_argument("--synth")
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    out = os.path.join(a.work, "gen")
    art = os.path.join(HERE, "tables", "stadium_art.csv")
    gen = [sys.executable, os.path.join(a.tools, "gen_pictures.py"), "--tables", os.path.join(HERE, "tables"),
           "--out", out, "--art", os.path.join(a.tools, "..", "resources", "art"), "--flags", a.flags,
           "--stadium-art", art]
    r = run(gen)
    print(r.stdout + r.stderr)
    check(r.returncode == 0, "the generator runs on the fixtures")

    expect = {}
    for i in range(3):
        expect["players/%d" % i] = (512, 512)
    for i in range(3):
        expect["clubs/%d" % i] = (512, 512)
    for i in range(2):
        expect["combos/%d" % i] = (512, 512)
        expect["stadiums/%d" % i] = (512, 512)
    for t in ("uefa", "fifa", "golden_ball"):
        expect["trophies/" + t] = (512, 512)
    for i in range(15):
        expect["leagues/%d" % i] = (512, 512)
    for i in range(4):
        expect["bgs/%d" % i] = (1080, 1920)
    for f in ("0", "de", "gb-eng", "es", "hr"):
        expect["flags/" + f] = (160, 120)
    for u, size in {"btn_green": (480, 160), "btn_blue": (480, 160), "btn_red": (480, 160), "btn_gold": (480, 160),
                    "btn_grey": (480, 160), "answer_neutral": (960, 150), "answer_correct": (960, 150),
                    "answer_wrong": (960, 150), "panel": (640, 640), "verdict_correct": (960, 220),
                    "fifty_lamp": (240, 240), "fifty_coin": (240, 240), "expert": (400, 400), "heart": (128, 128),
                    "coin": (128, 128), "hint": (128, 128), "star_full": (128, 128), "star_empty": (128, 128),
                    "chest_closed": (320, 320), "chest_open": (320, 320), "ring_bg": (256, 256),
                    "ring_fill": (256, 256), "bar_bg": (400, 64), "bar_fill": (400, 64), "wheel": (800, 460),
                    "needle": (80, 360), "logo": (960, 360), "spinner": (160, 160), "rays": (1024, 1024),
                    "confetti_0": (64, 64), "icon_settings": (128, 128), "icon_ad_video": (128, 128)}.items():
        expect["ui/" + u] = size
    for name, size in expect.items():
        p = os.path.join(out, name + ".png")
        got = png_size(p) if os.path.exists(p) else None
        check(got == size, "%s.png is a PNG of %s (got %s)" % (name, size, got))
    for i in range(3):
        p = os.path.join(out, "kits/%d.png" % i)
        check(os.path.exists(p) and png_size(p) == (512, 512), "kits/%d.png is a PNG of 512 x 512" % i)

    r = run(gen)
    check(r.returncode == 0 and " 0 rendered" in r.stdout, "a second run renders nothing (%s)" % r.stdout.strip())

    # Bad data: a clear message naming the file and the line.
    r = run([sys.executable, os.path.join(a.tools, "gen_pictures.py"), "--tables", os.path.join(HERE, "bad"),
             "--out", os.path.join(a.work, "bad"), "--only", "clubs"])
    check(r.returncode == 1 and "clubs.csv line 2" in r.stderr and "zigzag" in r.stderr,
          "a bad pattern names the file and line (%s)" % r.stderr.strip())
    # Every club's shirt is drawn, the last club's as the first: a table of bad rows at the end of a
    # full-length clubs table.
    good = "%d,Club %d,Spain,1900,Nick,#FFFFFF,#000000,stripes,,,"
    for last, expected in (("%d,Late Club,Spain,1900,Nick,#FFFFFF,#000000,,,,", "pattern '' is not one of"),
                           ("%d,Late Club,Spain,1900,Nick,#1B5497,#FFFFFF,band,,,#FFFFFF red", "column 'trim' holds 'red'")):
        d = os.path.join(a.work, "badclubs")
        os.makedirs(d, exist_ok=True)
        n = 30
        with open(os.path.join(d, "clubs.csv"), "w", encoding="utf-8") as f:
            f.write("id,name,country,year,nickname,primary,secondary,pattern,sleeves,shorts,trim\n")
            f.write("".join((good % (i, i)) + "\n" for i in range(n - 1)) + (last % (n - 1)) + "\n")
        r = run([sys.executable, os.path.join(a.tools, "gen_pictures.py"), "--tables", d,
                 "--out", os.path.join(a.work, "bad"), "--only", "clubs"])
        check(r.returncode == 1 and "clubs.csv line %d" % (n + 1) in r.stderr and expected in r.stderr,
              "a club beyond the kits is checked too: %s (%s)" % (expected, r.stderr.strip()))
    r = run([sys.executable, os.path.join(a.tools, "gen_pictures.py"), "--tables", os.path.join(HERE, "badplayer"),
             "--out", os.path.join(a.work, "bad"), "--only", "players"])
    check(r.returncode == 1 and "players.csv line 2" in r.stderr and "Nowhere FC" in r.stderr,
          "a player of an unknown club names the file and line (%s)" % r.stderr.strip())

    # The stadium art file: one row of allowed values per stadium, the home's colours said once.
    with open(art, encoding="utf-8") as f:
        head, first, second = f.read().splitlines()
    for rows, expected in (
            ([first], "1 rows for 2 stadiums"),
            ([first, second, second.replace("1,", "2,", 1)], "line 4: 3 rows for 2 stadiums"),
            ([first, second.replace("Малая арена", "Big Bowl")], "the stadium of id 1 is 'Малая арена'"),
            ([first.replace("oval", "round"), second], "bowl 'round' is not one of"),
            ([first.replace("retractable", "partial"), second], "cover '' is not one of all, main"),
            ([first, second.replace("open,", "open,main")], "cover 'main' is not one of"),
            ([first.replace(",3,", ",4,"), second], "tiers '4' is not one of"),
            ([first.replace("arch", "dome"), second], "feature 'dome' is not one of"),
            ([first.replace("arch", "stands=2/2/1/2 arch"), second], "stands=2/2/1/2, but the bowl has 3 tiers"),
            ([first.replace("arch", "stands=3/2/4/2 arch"), second], "feature 'stands=3/2/4/2' is not one of"),
            ([first + "#FFFFFF #000000", second], "colours given for Alpha Town / Beta Rovers"),
            ([first, second.replace("#C8102E #FFFFFF", "#C8102E")], "'Городская сборная' is not a club of clubs.csv")):
        bad_art = os.path.join(a.work, "stadium_art.csv")
        with open(bad_art, "w", encoding="utf-8") as f:
            f.write("\n".join([head] + rows) + "\n")
        r = run([sys.executable, os.path.join(a.tools, "gen_pictures.py"), "--tables", os.path.join(HERE, "tables"),
                 "--out", os.path.join(a.work, "bad"), "--only", "stadiums", "--stadium-art", bad_art])
        check(r.returncode == 1 and "stadium_art.csv" in r.stderr and expected in r.stderr,
              "a bad stadium art file: %s (%s)" % (expected, r.stderr.strip()))

    # Every value of the art file shows in the drawing: a card for each value differs from the
    # card of the same stadium without it.
    sys.path.insert(0, a.tools)
    from pictures import stadium as stadium_pictures

    def card(**art):
        base = {"bowl": "oval", "roof": "open", "cover": "", "tiers": 2, "track": "no", "features": [],
                "_homes": [("#C8102E", "#FFFFFF")]}
        return stadium_pictures.stadium({"id": "0", "capacity": "50000", "opened": "1950", "_art": dict(base, **art)})

    plain = card()
    for what, changed, like in (
            ("a rectangular bowl", card(bowl="rectangular"), plain), ("a horseshoe", card(bowl="horseshoe"), plain),
            ("a roof over the stands", card(roof="partial", cover="all"), plain),
            ("a roof over the main stand", card(roof="partial", cover="main"), card(roof="partial", cover="all")),
            ("a full roof", card(roof="full"), plain), ("a retractable roof", card(roof="retractable"), plain),
            ("one tier", card(tiers=1), plain), ("three tiers", card(tiers=3), plain),
            ("a track", card(track="yes"), plain),
            ("a blue track", card(track="yes", features=["bluetrack"]), card(track="yes")),
            ("two home clubs", card(_homes=[("#C8102E", "#FFFFFF"), ("#1E5BD6", "#FFFFFF")]), plain),
            ("a low near stand", card(features=["stands=2/1/2/2"]), plain),
            ("a steep single-tier end", card(features=["stands=2/2/2k/2"]), plain),
            ("the roof's arches", card(roof="partial", cover="all", features=["roofarches"]),
             card(roof="partial", cover="all")),
            ("a roof arched from end to end", card(roof="retractable", features=["archroof"]), card(roof="retractable")),
            ("a video cube", card(roof="retractable", features=["cube"]), card(roof="retractable"))) + tuple(
            (f, card(features=[f]), plain) for f in ("arch", "towers", "pylons", "tower", "gate", "facade", "lopsided",
                                                     "railway", "park", "lattice", "road", "ribbons", "colonnade")):
        check(changed != like, "the stadium card shows %s" % what)

    # The data checker on the fixtures.
    r = run([sys.executable, os.path.join(a.tools, "check_data.py"), "--tables", os.path.join(HERE, "tables"),
             "--flags", a.flags, "--stadium-art", art])
    check(r.returncode == 1 and "kits need 25" in r.stdout, "check_data reports the short clubs table (%s)" % r.stdout)
    check("combos.csv line 2: the career path draws 'Unknown Athletic Club of Somewhere Far' at" in r.stdout,
          "check_data names a club too long to be read on its career path (%s)" % r.stdout)
    check("'Beta Rovers'" not in r.stdout, "check_data names no club that fits its career path (%s)" % r.stdout)

    # Contact sheet.
    sheet = os.path.join(a.work, "players.png")
    r = run([sys.executable, os.path.join(a.tools, "contact_sheet.py"), out, "players", sheet, "--cols", "3"])
    check(r.returncode == 0 and png_size(sheet) is not None, "contact sheet of the players")

    if a.synth:
        sd = os.path.join(a.work, "sounds")
        r = run([a.synth, sd])
        check(r.returncode == 0, "the synthesizer runs")
        for name in ("correct", "wrong", "hint", "purchase", "coins", "ball", "goal_1", "goal_2", "goal_3",
                     "firework", "lose", "whistle", "button", "music", "puzzle_right", "puzzle_wrong",
                     "puzzle_solved", "puzzle_lost"):
            p = os.path.join(sd, name + ".wav")
            try:
                with wave.open(p) as w:
                    ok = w.getframerate() == 44100 and w.getsampwidth() == 2
                    frames = w.readframes(w.getnframes())
                    secs = w.getnframes() / 44100.0
                    pcm = struct.unpack("<%dh" % (len(frames) // 2), frames)
                    peak = max(abs(v) for v in pcm)
                    clipped = sum(1 for v in pcm if abs(v) >= 32767)
                check(ok, "%s.wav is 44.1 kHz 16-bit" % name)
                check(1000 < peak < 32767 and clipped == 0, "%s.wav is audible and not clipped (peak %d)" % (name, peak))
                if name == "music":
                    check(secs >= 30, "music lasts at least 30 s (%.1f)" % secs)
                    step = abs(pcm[-1] - pcm[0]) if w.getnchannels() == 1 else 0
                    check(step < 3000, "music loops without a click (jump %d)" % step)
                elif name == "button":
                    check(secs < 0.3, "the click is short")
                else:
                    check(0.1 < secs < 8, "%s.wav lasts %.2f s" % (name, secs))
            except (wave.Error, FileNotFoundError) as e:
                check(False, "%s.wav: %s" % (name, e))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
