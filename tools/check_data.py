#!/usr/bin/env python3
"""Data-level checks of the tables for the pictures: every player's club has colours, every
kit club (ids 0..24) has a pattern, every country code and opponent code has a flag, and no
picture text gives its answer away (a club nickname holding the club's name).

  check_data.py --tables resources/tables --flags node_modules/flag-icons/flags/4x3

Exit 0 when all checks hold, 1 with one line per problem, 77 when no table to check exists."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import tables  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--tables", required=True)
    ap.add_argument("--flags", required=True)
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
            nick = c.get("nickname", "")
            if not nick:
                problems.append("%s: club '%s' has no nickname for its crest" % (c["_where"], c["name"]))
            elif c["name"].casefold() in nick.casefold():
                problems.append("%s: nickname '%s' names the club '%s'" % (c["_where"], nick, c["name"]))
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
    attempt("combos.csv", lambda: tables.load_combos(a.tables, clubs or []))
    attempt("stadiums.csv", lambda: tables.load_stadiums(a.tables))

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
