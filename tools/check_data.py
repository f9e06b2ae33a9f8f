#!/usr/bin/env python3
"""Data-level checks of the tables for the pictures: every player's club has colours, every
club has a shirt pattern (the kits and the player cards draw it), every country code and
opponent code has a flag, every stadium has one row of allowed values in the stadium art file,
every club name of a career path fits its row at a size that can be read, and no picture shows a
text that holds its row's answer or a word of it (players, clubs, stadiums).

  check_data.py --tables resources/tables --flags node_modules/flag-icons/flags/4x3

Exit 0 when all checks hold, 1 with one line per problem, 77 when no table to check exists."""
import argparse
import html
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import tables  # noqa: E402
from pictures import data as datapics  # noqa: E402

# Words too common in names to give one away ("FC", "de").
MIN_WORD = 4
TEXT = re.compile(r"<text[^>]*>(.*?)</text>", re.S)


def given_away(problems, row, answer, svg):
    """A picture must show no text that holds its row's answer or a word of it."""
    words = [w for w in re.findall(r"\w+", answer.casefold()) if len(w) >= MIN_WORD]
    for shown in TEXT.findall(svg):
        shown = html.unescape(shown)
        found = answer.casefold() in shown.casefold() or any(
            re.search(r"\b%s\b" % re.escape(w), shown.casefold()) for w in words)
        if found:
            problems.append("%s: the picture shows '%s', which gives away '%s'" % (row["_where"], shown, answer))


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--tables", required=True)
    ap.add_argument("--flags", required=True)
    ap.add_argument("--stadium-art", default=tables.STADIUM_ART)
    a = ap.parse_args(argv)
    problems, checked = [], []

    def attempt(what, fn):
        try:
            r = fn()
            if r is not None:
                checked.append(what)
            return r
        except tables.DataError as e:
            problems.append(str(e))
            return None

    clubs = attempt("clubs.csv", lambda: tables.load_clubs(a.tables))
    if clubs is not None:
        for c in clubs:
            given_away(problems, c, c["name"], datapics.club(c))
        if len(clubs) < tables.KIT_COUNT:
            problems.append("%s: %d rows, the kits need %d" % (os.path.join(a.tables, "clubs.csv"), len(clubs), tables.KIT_COUNT))
    if os.path.exists(os.path.join(a.tables, "players.csv")):
        players = attempt("players.csv", lambda: tables.load_players(a.tables, clubs or [], True))
        seen = {}
        for p in players or []:
            key = (p["club"].casefold(), p["number"], p["season"], p["position"])
            if key in seen:
                problems.append("%s: the same picture as id %s (club, number, season and position alike)"
                                % (p["_where"], seen[key]))
            seen.setdefault(key, p["id"])
            given_away(problems, p, p["name"], datapics.player(p))
    combos = attempt("combos.csv", lambda: tables.load_combos(a.tables, clubs or []))
    for r in combos or []:
        for (club_name, _, _), row in zip(r["_chain"], datapics.combo_rows(r["_chain"])):
            if row["name_size"] < datapics.MIN_CLUB_NAME:
                problems.append("%s: the career path draws '%s' at %.0f px, below the %d px that can be read "
                                "(a shorter form of the name?)"
                                % (r["_where"], club_name, row["name_size"], datapics.MIN_CLUB_NAME))
    stadiums = attempt("stadiums.csv", lambda: tables.load_stadiums(a.tables))
    if stadiums is not None and attempt("stadium art", lambda: tables.load_stadium_art(a.stadium_art, stadiums, clubs or [])):
        for r in stadiums:
            given_away(problems, r, r["name"], datapics.stadium(r))

    flags = set()
    if os.path.isdir(a.flags):
        flags = {f[:-4].lower() for f in os.listdir(a.flags) if f.endswith(".svg")}
    else:
        problems.append("%s: flag-icons not found (npm ci)" % a.flags)
    for name in ("countries.csv", "opponents.csv"):
        rows = attempt(name, lambda n=name: tables.read(a.tables, n, ["id", "code"], False))
        for r in rows or []:
            code = r["code"].lower()
            if flags and code not in flags and code != "0":
                problems.append("%s: code '%s' has no flag (flags/%s)" % (r["_where"], r["code"], code))
            if r["code"] != code:
                problems.append("%s: code '%s' should be lower case, as the flag resources are" % (r["_where"], r["code"]))
    for p in problems:
        print("check_data: %s" % p)
    if problems:
        return 1
    if not checked:
        print("check_data: no tables found in %s" % a.tables)
        return 77
    print("check_data: %s hold" % ", ".join(checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
