#!/usr/bin/env python3
"""Writes every master-data table of the game as a CSV file under Classes/data/csv/.

Run from anywhere: python3 tools/content/make_master_csv.py [--out FOLDER]
The output is committed; the build embeds the files. --out writes the tables elsewhere (the
regeneration test compares such a folder with the committed one).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402
from common import write_table  # noqa: E402
import tables  # noqa: E402
import talks  # noqa: E402
import events  # noqa: E402
from foods import build_foods, food_rows, FOOD_TITLES  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=common.CSV_DIR, help="folder the CSV files are written to")
    common.CSV_DIR = os.path.abspath(parser.parse_args().out)
    try:
        write_all()
    except events.ScriptError as e:
        sys.exit("make_master_csv: %s" % e)


def write_all():
    foods = build_foods()
    write_table("basic_stuff_list", *tables.basic_stuff())
    write_table("neo_stuff_list", *tables.neo_stuff())
    write_table("main_character_list", *tables.main_character())
    write_table("dungeon_list", *tables.dungeon())
    write_table("punyon_list", *tables.punyon())
    write_table("order_list", *tables.order(foods))
    write_table("mission_list", *tables.mission())
    story_titles = {i + 1: s[1] for i, s in enumerate(tables.STORY)}
    write_table("achievement_list", *tables.achievement(story_titles), allow_comma_tail=True)
    write_table("story_list", *tables.story())
    write_table("talk_list", *talks.talk_table())
    write_table("shop_talk_list", *talks.shop_talk_table())
    write_table("visitor_talk_list", *talks.visitor_talk_table())
    write_table("dungeon_talk_list", *talks.dungeon_talk_table())
    write_table("food_list", FOOD_TITLES, food_rows(foods))
    write_table("visitor_list", *tables.visitor())
    write_table("upgrade_list", *tables.upgrade())
    for name, rows in events.all_event_tables().items():
        write_table(name, events.TITLES, rows, hints=events.HINT)


if __name__ == "__main__":
    main()
