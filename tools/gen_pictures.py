#!/usr/bin/env python3
"""Touchline's picture generator.

Draws every picture of the game as SVG (from the tables, and from our own drawings) and
renders it to PNG with rsvg-convert, in parallel. Outputs go under --out; a picture is only
rendered again when its SVG text changed (the SVG is kept under OUT/.svg/ to compare).

  gen_pictures.py --tables resources/tables --out build/gen [--flags node_modules/flag-icons/flags/4x3]
                  [--art resources/art] [--only players,clubs,...] [--jobs N] [--stamp FILE]
                  [--stadium-art tools/pictures/stadium_art.csv]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pictures import tables  # noqa: E402
from pictures import data as datapics  # noqa: E402

KINDS = ["players", "clubs", "kits", "combos", "stadiums", "trophies", "leagues", "bgs", "ui", "art", "flags"]


def data_jobs(tdir, kinds, stadium_art=tables.STADIUM_ART):
    jobs = []
    clubs = tables.load_clubs(tdir, required=False)
    if clubs is not None:
        if "clubs" in kinds:
            jobs += [("clubs/%s" % r["id"], datapics.club(r), 512, 512) for r in clubs]
        if "kits" in kinds:
            # The first 25 clubs have kits; a shorter table (a fixture) draws what it has,
            # check_data.py and the game's --check-data report the count.
            jobs += [("kits/%s" % r["id"], datapics.kit_picture(r), 512, 512) for r in clubs[:tables.KIT_COUNT]]
    if "players" in kinds:
        if clubs is None:
            if os.path.exists(os.path.join(tdir, "players.csv")):
                raise tables.DataError("%s: players need clubs.csv for their colours" % os.path.join(tdir, "players.csv"))
        else:
            players = tables.load_players(tdir, clubs, required=False)
            if players is not None:
                jobs += [("players/%s" % r["id"], datapics.player(r), 512, 512) for r in players]
    if "combos" in kinds:
        combos = tables.load_combos(tdir, clubs or [], required=False)
        if combos is not None:
            jobs += [("combos/%s" % r["id"], datapics.combo(r), 512, 512) for r in combos]
    if "stadiums" in kinds:
        st = tables.load_stadiums(tdir, required=False)
        if st is not None:
            tables.load_stadium_art(stadium_art, st, clubs or [])
            jobs += [("stadiums/%s" % r["id"], datapics.stadium(r), 512, 512) for r in st]
    return jobs


def art_jobs(kinds, art_dir):
    jobs = []
    if "trophies" in kinds or "leagues" in kinds:
        from pictures import trophies
        if "trophies" in kinds:
            jobs += trophies.trophy_jobs()
        if "leagues" in kinds:
            jobs += trophies.league_jobs()
    if "bgs" in kinds:
        from pictures import backgrounds
        jobs += backgrounds.jobs()
    if "ui" in kinds:
        from pictures import ui
        jobs += ui.jobs()
    if "art" in kinds and art_dir and os.path.isdir(art_dir):
        # Hand-written drawings: resources/art/ui/logo.svg becomes ui/logo.png at its own size.
        for root, _dirs, files in os.walk(art_dir):
            for f in sorted(files):
                if f.endswith(".svg"):
                    p = os.path.join(root, f)
                    rel = os.path.relpath(p, art_dir)[:-4]
                    with open(p, encoding="utf-8") as fh:
                        jobs.append((rel, fh.read(), None, None))
    return jobs


def flag_jobs(flags_dir):
    jobs = []
    if not os.path.isdir(flags_dir):
        raise tables.DataError("%s: flag-icons not found (run npm ci at the repository root)" % flags_dir)
    for f in sorted(os.listdir(flags_dir)):
        if f.endswith(".svg"):
            with open(os.path.join(flags_dir, f), encoding="utf-8") as fh:
                jobs.append(("flags/%s" % f[:-4].lower(), fh.read(), 160, 120))
    from pictures import ui
    jobs.append(("flags/0", ui.neutral_flag(), 160, 120))
    return jobs


def render(out, job):
    rel, svg, w, h = job
    png = os.path.join(out, rel + ".png")
    keep = os.path.join(out, ".svg", rel + ".svg")
    key = "%s %s\n" % (w, h) + svg
    if os.path.exists(png) and os.path.exists(keep):
        with open(keep, encoding="utf-8") as f:
            if f.read() == key:
                return False
    os.makedirs(os.path.dirname(png), exist_ok=True)
    os.makedirs(os.path.dirname(keep), exist_ok=True)
    cmd = ["rsvg-convert", "-f", "png"]
    if w:
        cmd += ["-w", str(w), "-h", str(h)]
    tmp = png + ".tmp"
    with open(tmp, "wb") as fo:
        r = subprocess.run(cmd, input=svg.encode("utf-8"), stdout=fo, stderr=subprocess.PIPE)
    if r.returncode != 0:
        os.unlink(tmp)
        raise RuntimeError("rsvg-convert failed on %s: %s" % (rel, r.stderr.decode(errors="replace")))
    os.replace(tmp, png)
    with open(keep, "w", encoding="utf-8") as f:
        f.write(key)
    return True


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tables", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--flags")
    ap.add_argument("--art")
    ap.add_argument("--only", default=",".join(KINDS))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--stamp")
    ap.add_argument("--stadium-art", default=tables.STADIUM_ART, help="how each stadium is drawn (default: %(default)s)")
    a = ap.parse_args(argv)
    if not shutil.which("rsvg-convert"):
        print("touchline-assets: rsvg-convert not found (Debian package librsvg2-bin)", file=sys.stderr)
        return 2
    kinds = set(a.only.split(","))
    t0 = time.time()
    try:
        jobs = data_jobs(a.tables, kinds, a.stadium_art) + art_jobs(kinds, a.art)
        if "flags" in kinds and a.flags:
            jobs += flag_jobs(a.flags)
    except tables.DataError as e:
        print("touchline-assets: error: %s" % e, file=sys.stderr)
        return 1
    seen = set()
    for j in jobs:
        if j[0] in seen:
            print("touchline-assets: error: two pictures named %s" % j[0], file=sys.stderr)
            return 1
        seen.add(j[0])
    with ThreadPoolExecutor(max_workers=a.jobs) as ex:
        done = list(ex.map(lambda j: render(a.out, j), jobs))
    print("touchline-assets: %d pictures, %d rendered, %.1f s" % (len(jobs), sum(done), time.time() - t0))
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("%d\n" % len(jobs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
