"""The content lint: what a program can tell about the text a player reads, from the same sources the
tables are made of. The names a line gives (dishes, ingredients, places) are the tables' names; a chef
names herself as her voice does; a visitor's purchase line names no dish the visitor may not have
bought; a scene sets out only the cars the market has by then, and all of them when it shows the row;
no line is written for a visitor who never comes; a speaker on the stage is not hidden behind a car at her
lines; two chefs' pictures never stand one over the other. The rest of a voice is a writer's judgement.

    python3 tools/content/lint.py     # prints every fault and exits 1 if there is one
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import events  # noqa: E402
from foods import build_foods  # noqa: E402
from talks import (ARRIVAL_EVENT, VOICE, dungeon_talk_rows, shop_talk_table, talk_rows,  # noqa: E402
                   visitor_talk_table)
from tables import VISITORS  # noqa: E402
from common import ROOT  # noqa: E402
from world import (BASIC_STUFF, CHEFS, DUNGEONS, FOOD_WORDS, NEO_STUFF, chef_name, shop_name)  # noqa: E402

# How a cook and a customer name a dish's kind; a word made of an ingredient and one of these (or an
# ingredient, a cooking word and another ingredient) names a dish, and must be a dish of the tables.
DISH_NOUNS = ("面包", "三明治", "法棍", "可颂", "吐司", "布里欧修", "蛋糕", "戚风", "泡芙", "慕斯", "布丁",
              "布朗尼", "千层派", "千层酥", "饭团", "盖饭", "炒饭", "焗饭", "炊饭", "釜饭", "寿司", "手卷",
              "军舰卷", "刺身", "天妇罗", "团子", "大福", "葛饼", "羊羹", "馒头", "铜锣烧", "牛排", "羊排",
              "猪排", "鸡排", "烤串", "烤鸡")
COOKING = "烤炸煮炖蒸煎炒焗拌烧腌"
# An area is named "<its word><kind of land>" (野餐平原, 熔岩峡谷): an area's word before a land
# word must make a name of the tables ("熔岩森林" is no place).
LANDS = ("平原", "森林", "峡谷", "海滩", "湿原", "山脉")
# Names the scripts give that begin with a chef's self-title ("魔王的餐桌" is a shop of the tables).
TITLED_NAMES = ("魔王城", "魔王之舞", "魔王叔叔")
QUOTED = re.compile(r"「[^」]*」|『[^』]*』")
# Names in 「」 that end in a dish word but name no dish: 尤卡丽's punyon.
NICKNAMES = ("小圆面包",)


class Names:
    """The names the tables give: dishes, ingredients, places."""

    def __init__(self, dishes, ingredients, places):
        self.dishes = set(dishes)
        self.ingredients = sorted(set(ingredients), key=len, reverse=True)
        self.places = set(places)
        ing = "|".join(re.escape(n) for n in self.ingredients)
        nouns = "|".join(re.escape(n) for n in sorted(DISH_NOUNS, key=len, reverse=True))
        self._dishlike = re.compile(r"(?:%s)(?:[%s](?:%s)|(?:%s))" % (ing, COOKING, ing, nouns))
        heads = sorted({p[:-2] for p in self.places if p[-2:] in LANDS}, key=len, reverse=True)
        self._place = re.compile(r"(?:%s)(?:%s)" % ("|".join(map(re.escape, heads)), "|".join(LANDS)))

    @staticmethod
    def of_tables():
        foods = build_foods()
        ingredients = [r[2] for rows in NEO_STUFF.values() for r in rows] + [b[1] for b in BASIC_STUFF]
        places = [c[4] for c in CHEFS] + [d[1] for d in DUNGEONS] + [c[2] for c in CHEFS]
        return Names([f["name"] for f in foods], ingredients, places)

    def all_names(self):
        return sorted(self.dishes | set(self.ingredients) | self.places, key=len, reverse=True)

    def unknown_in(self, text):
        """The dish and place names a line gives that the tables do not have."""
        out = []
        for m in self._dishlike.finditer(text):
            word = m.group(0)
            if not any(word in dish for dish in self.dishes):
                out.append("names the dish 「%s」, which no table has" % word)
        for m in self._place.finditer(text):
            if m.group(0) not in self.places:
                out.append("names the place 「%s」, which no table has" % m.group(0))
        # A name in 「」 that ends in a dish word is a dish's name ("「月光羊羹」"), whatever comes before
        # the word; a quoted sentence, a bare dish word and a joke on the player's name are not.
        for m in re.finditer(r"「([^」，。！？<]+)」", text):
            word = m.group(1)
            if (any(word.endswith(n) and word != n for n in DISH_NOUNS) and word not in NICKNAMES
                    and not any(word in dish for dish in self.dishes)
                    and not self._dishlike.search(word)):
                out.append("names the dish 「%s」, which no table has" % word)
        return out


def _without(text, words):
    for w in words:
        text = text.replace(w, "＃")
    return text


def self_reference_slip(speaker, written, names=()):
    """How a chef names themself against VOICE's "me"; empty when nothing slips. What a line quotes is
    another's words, and a name of the tables is a name ("魔王金枪鱼", "三叶饭团屋"), not the speaker.

    - "me" is the chef's own name (三叶): "我" slips, "我们" does not.
    - "me" is a self-title "本X" (本魔王): a bare X slips unless it describes ("鱼料理的魔王",
      "本魔王可是魔王", "不像魔王", "最有魔王气势") or begins a name ("魔王的餐桌", "魔王城");
      "魔王的X" is his own X and takes 本魔王.
    - any other "me": the chef's own name slips (she speaks of herself in the first person).
    """
    chefs = {c[1]: c[0] for c in CHEFS}
    if speaker not in chefs:
        return ""
    me = VOICE[chefs[speaker]]["me"]
    text = QUOTED.sub("＃", written.replace("<br>", "\n"))
    text = _without(text, [n for n in names if n != speaker] + list(TITLED_NAMES))
    if me == speaker:
        if re.search("我(?!们)", text):
            return "%s says 我 (she calls herself %s)" % (speaker, me)
        return ""
    if me.startswith("本") and len(me) > 1:
        bare = me[1:]
        for m in re.finditer(re.escape(bare), text):
            before, after = text[:m.start()], text[m.end():]
            owns = after.startswith("的") and not after.startswith("的说")
            describing = not owns and re.search("(的|像|是|个|有)$", before)
            if not before.endswith("本") and not describing and not after.startswith("的餐桌"):
                return "%s calls himself a bare %s (he says %s)" % (speaker, bare, me)
    # Saying who one is names oneself in the first person: "我是龙胆", "本魔王，布凯贾尔尼",
    # "布凯贾尔尼这个名字".
    introduced = "(我是|我叫|叫|%s，)%s|%s这个名字" % (re.escape(me), re.escape(speaker), re.escape(speaker))
    if speaker in re.sub(introduced, "＃", text):
        return "%s names themself in the third person (the voice says %s)" % (speaker, me)
    return ""


def purchase_names_dish(text, shop, names):
    """A purchase line names what anything the shop sells may be called, never a dish: the visitor
    may have bought another. Empty when it names none."""
    for dish in sorted(names.dishes, key=len, reverse=True):
        if dish in text:
            return "names the dish 「%s」 after any purchase" % dish
    text = _without(text, sorted(names.places, key=len, reverse=True))
    for noun in DISH_NOUNS:
        if noun in text and not (shop and noun == FOOD_WORDS[shop]["everyday"]):
            return "names 「%s」 after any purchase, which not every dish is" % noun
    return ""


def visitors_who_say(kind, gender, shop, visitors=VISITORS):
    """The visitors who may say a line written for this kind (1 child, 2 adult, 3 elder), gender
    (0 any) and shop (0 any)."""
    return [v[0] for v in visitors
            if v[1] == kind and gender in (0, v[2]) and (shop == 0 or v[3][shop - 1] == "1")]


def car_faults(shown, arrived):
    """A scene's cars against the market's: no car before its chef has come, and a scene that sets
    out the row (two cars or more) sets out every car there is."""
    out = ["shows car %d before its chef has come" % c for c in sorted(shown - arrived)]
    if len(shown) >= 2:
        out += ["shows the row of cars without car %d" % c for c in sorted(arrived - shown)]
    return out


# How the event screen draws: the cars' layer over every walking character. A walker draws its frame four
# times over, centred on its position; a car rides on its shadow (centred on the sprite's position) from
# the shadow's lower left corner. Sizes come from the art manifests the atlases are drawn from.
WALKER_SCALE = 4
SCREEN_WIDTH = 640
# A speaker with less of her figure in sight than this at one of her lines is hidden.
LEAST_VISIBLE_SHARE = 0.5
CAR = re.compile(r"^car_[1-6]\.png$")


def art_frame_size(manifest, name):
    """The size of the frame or frame pattern called name in an art manifest under resources/art."""
    with open(os.path.join(ROOT, "resources", "art", manifest), encoding="utf-8") as f:
        frames = json.load(f)["frames"]
    for frame in frames:
        if name in (frame.get("name"), frame.get("pattern")):
            return tuple(frame["size"])
    raise KeyError("%s has no frame %s" % (manifest, name))


class StageArt:
    """The sizes of what the event screen stands on its stage."""

    def __init__(self, walker, car, car_shadow):
        self.walker, self.car, self.car_shadow = walker, car, car_shadow

    @staticmethod
    def of_manifests():
        return StageArt(art_frame_size("characterAtlas.json", "chara_{id}_{dir}_{step}.png"),
                        art_frame_size("homeAtlas.json", "car_{n}{sfx}.png"),
                        art_frame_size("homeAtlas.json", "car_0_shadow.png"))

    def figure_box(self, x, y):
        w, h = self.walker[0] * WALKER_SCALE, self.walker[1] * WALKER_SCALE
        return (x - w / 2, y - h / 2, x + w / 2, y + h / 2)

    def car_box(self, x, y, scale):
        left, bottom = x - self.car_shadow[0] * scale / 2, y - self.car_shadow[1] * scale / 2
        return (left, bottom, left + self.car[0] * scale, bottom + self.car[1] * scale)


def visible_share(box, covers):
    """The share of box (left, bottom, right, top) inside the screen's width and under none of covers."""
    left, bottom, right, top = box
    area = (right - left) * (top - bottom)
    if area <= 0:
        return 0.0
    left, right = max(left, 0), min(right, SCREEN_WIDTH)
    clipped = [(max(c[0], left), max(c[1], bottom), min(c[2], right), min(c[3], top)) for c in covers]
    clipped = [c for c in clipped if c[0] < c[2] and c[1] < c[3]]
    xs = sorted({left, right} | {c[0] for c in clipped} | {c[2] for c in clipped})
    ys = sorted({bottom, top} | {c[1] for c in clipped} | {c[3] for c in clipped})
    seen = 0.0
    for x0, x1 in zip(xs, xs[1:]):
        for y0, y1 in zip(ys, ys[1:]):
            if x0 >= left and x1 <= right and not any(c[0] <= x0 and x1 <= c[2] and c[1] <= y0 and y1 <= c[3]
                                                      for c in clipped):
                seen += (x1 - x0) * (y1 - y0)
    return seen / area


def _number(cell):
    return float(cell) if cell else 0.0


def stage_at_messages(rows, branch=""):
    """Yields (message row, {figure: (x, y)}, {car: (x, y, scale)}, background) at each message, the stage
    kept as the screen keeps it through the event: scene changes leave figures and sprites standing, a
    figure placed or a sprite shown at (0, 0) stays where it is, scale 0 hides a sprite. Rows of another
    branch than the one played are passed over (branch "" plays them all)."""
    figures, cars, background = {}, {}, ""
    for r in rows:
        if branch and r[0] not in ("", branch):
            continue
        code = r[3]
        at = (_number(r[5]), _number(r[6])) if code in (5, 7, 11, 12) else None
        if code == 3:
            background = r[4]
        elif code in (5, 7) and at != (0.0, 0.0):
            figures[r[4]] = at
        elif code in (11, 12) and CAR.match(r[4]):
            (x, y, scale) = cars.get(r[4], (0.0, 0.0, 1.0))
            if code == 12 or at != (0.0, 0.0):
                (x, y) = at
            if code == 11:
                scale = _number(r[7])
            cars[r[4]] = (x, y, scale)
        elif code == 13:
            yield r, figures, {c: v for c, v in cars.items() if v[2] > 0}, background


def hidden_speakers(rows, art, branch=""):
    """[(row, visible share)] for each message whose speaker stands on the stage, placed by the script,
    with less than LEAST_VISIBLE_SHARE of her figure in sight past the cars."""
    out = []
    for r, figures, cars, _ in stage_at_messages(rows, branch):
        if r[4] in figures:
            share = visible_share(art.figure_box(*figures[r[4]]), [art.car_box(*c) for c in cars.values()])
            if share < LEAST_VISIBLE_SHARE:
                out.append((r, share))
    return out


PICTURE_SIDES = ("左", "右")


def crowded_pictures(rows, branch=""):
    """[message row] for each message after which a chef's picture stands in the middle beside one on a
    side: the middle one stands 180 points from each side's, and a picture is wider than that. The
    screen keeps the pictures as it does: a chef's line with a place and an expression puts her there
    (from any other place, and in place of whoever stood there); any other line, and hiding the
    message, takes every picture away."""
    chefs = {c[1] for c in CHEFS}
    shown, out = {}, []
    for r in rows:
        if branch and r[0] not in ("", branch):
            continue
        if r[3] == 14:
            shown = {}
        elif r[3] == 13:
            if r[4] in chefs and r[5] in PICTURE_SIDES + ("中央",) and r[6]:
                shown = {who: at for who, at in shown.items() if who != r[4] and at != r[5]}
                shown[r[4]] = r[5]
            else:
                shown = {}
            places = set(shown.values())
            if "中央" in places and places & set(PICTURE_SIDES):
                out.append(r)
    return out


def stray_cars(rows, branch=""):
    """[(background, cars)] for each scene away from the market where a car still stands at a message:
    the cars a market scene set out stay on the stage until a row hides them."""
    out = []
    for _, _, cars, background in stage_at_messages(rows, branch):
        if cars and "market" not in background and (not out or out[-1][0] != background):
            out.append((background, sorted(cars)))
    return out


# --- What changes when ------------------------------------------------------------------------------

LAST_CHAPTER = 38
CANON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts", "story", "canon.md")


class Change:
    """A row of the canon's "What changes when": words that hold only in some chapters, only in a chapter's
    own line (whose place in the calendar fixes its season), or only over some pictures' hour."""

    def __init__(self, fact, chapters, words, chapter_lines=False, hours=None):
        self.fact, self.chapters, self.words = fact, frozenset(chapters), tuple(words)
        self.chapter_lines, self.hours = chapter_lines, hours
        # "A…B": A and B in one clause, B at most a few characters after A ("树梢上闪着").
        self._patterns = [re.compile(r"%s[^，。！？、；<\n]{0,4}?%s" % tuple(map(re.escape, w.split("…"))))
                          if w.count("…") == 1 and not w.startswith("…") else None for w in self.words]

    def used(self, text):
        for word, pattern in zip(self.words, self._patterns):
            m = pattern.search(text) if pattern else (word if word in text else None)
            if m:
                return m.group(0) if pattern else word
        return ""

    def fault(self, text, can_play, any_season=False, hour=None):
        """What is wrong with a line that can play in the chapters can_play (in any season, or in one
        chapter's season), over a picture of the hour (None: over any screen, at any hour); empty when
        nothing is."""
        used = self.used(text)
        if not used:
            return ""
        if self.hours is not None:
            if hour in self.hours:
                return ""
            return "says 「%s」, which holds only over a picture of %s, and plays %s (%s)" % (
                used, " or ".join(sorted(self.hours)), "over a picture of %s" % hour if hour else "at any hour",
                self.fact)
        if self.chapter_lines:
            if not any_season:
                return ""
            return "says 「%s」, which holds only in a chapter's own line, and can play in any season (%s)" % (
                used, self.fact)
        outside = sorted(set(can_play) - self.chapters)
        if not outside:
            return ""
        return "says 「%s」, which holds only %s, and can play in chapter %d (%s)" % (
            used, _chapters_text(self.chapters), outside[0], self.fact)


def _chapters_text(chapters):
    if not chapters:
        return "in no chapter"
    runs, start = [], None
    for c in range(1, LAST_CHAPTER + 2):
        if c in chapters and start is None:
            start = c
        elif c not in chapters and start is not None:
            runs.append("%d" % start if start == c - 1 else "%d–%d" % (start, c - 1))
            start = None
    return "in chapters " + ", ".join(runs)


def parse_chapters(cell, talk_chapter):
    """The chapters a table cell names: "a–b" ranges separated by ", ", "before talk N" or "-"."""
    cell = cell.strip()
    if cell == "-":
        return set()
    m = re.fullmatch(r"before talk (\d+)", cell)
    if m:
        return set(range(1, talk_chapter(int(m.group(1)))))
    out = set()
    for part in cell.split(","):
        lo, _, hi = part.strip().partition("–")
        out |= set(range(int(lo), int(hi or lo) + 1))
    return out


def _table_rows(section, width):
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if line.startswith("|") and len(cells) == width and not set(cells[0]) <= set("-") and not (
                line.startswith("| fact |") or line.startswith("| picture |")):
            yield cells


def read_changes(text, talk_chapter):
    """The rows of the "What changes when" table in the canon's text. Besides chapters, a row may hold
    in "chapter lines" only (a line of a story chapter, never one that plays in any season) or "over"
    pictures of some hours ("over night, dusk")."""
    section = text.split("## What changes when", 1)[1].split("\n## ", 1)[0].split("\n### ", 1)[0]
    out = []
    for fact, cell, words in _table_rows(section, 3):
        words = words.split("、")
        if cell == "chapter lines":
            out.append(Change(fact, from_chapter(1), words, chapter_lines=True))
        elif cell.startswith("over "):
            out.append(Change(fact, from_chapter(1), words, hours=frozenset(cell[5:].split(", "))))
        else:
            out.append(Change(fact, parse_chapters(cell, talk_chapter), words))
    return out


def read_picture_hours(text):
    """{background picture: its hour} from the canon's table of the pictures' hours."""
    section = text.split("### The pictures' hours", 1)[1].split("\n#", 1)[0]
    return {picture.strip("`"): hour for picture, hour in _table_rows(section, 2)}


def talk_chapters():
    """{talk event: the earliest chapter it can play in}."""
    return {no: at - 99 for no, at in talk_earliest_events().items()}


def _canon_text():
    with open(CANON, encoding="utf-8") as f:
        return f.read()


def canon_changes():
    talk_at = talk_chapters()
    return read_changes(_canon_text(), lambda tid: talk_at[tid])


def picture_hours():
    return read_picture_hours(_canon_text())


def from_chapter(first):
    return range(first, LAST_CHAPTER + 1)


def plays_in_any_season(kind):
    """Whether a line of this kind can play in any season: all but a story chapter's. No talk waits for a
    season or an hour (its conditions are a chapter, the talks before it and a friendship), and the shop,
    visitor and trip lines play whenever the player is there."""
    return kind != "story"


def lines_and_when(tables):
    """(where, text, the chapters it can play in, whether in any season, the hour of the picture it plays
    over or None) for each line a player reads in a story chapter, a talk topic, a dungeon remark, a
    chef's shop line, a visitor's line and a dish's text. A story scene and a talk set their picture; the other lines
    play over the game's screens, which show no hour."""
    sources = events.table_sources()
    talk_at = talk_chapters()
    hours = picture_hours()
    arrival = {shop: max(2, e - 99) for shop, e in zip(range(1, 7), ARRIVAL_EVENT)}
    remark_shop = {no: shop for (no, shop, _) in dungeon_talk_rows()}
    for table, rows in tables.items():
        kind = os.path.basename(os.path.dirname(sources[table]))
        dungeon = os.path.basename(sources[table]) == "dungeon.txt"
        if kind not in ("story", "talks") and not dungeon:
            continue
        by_event = {}
        for r in rows:
            if r[1]:
                by_event.setdefault(int(r[1]), []).append(r)
        for no, ev_rows in by_event.items():
            if kind == "story":
                when = [no - 99]
            elif kind == "talks":
                when = from_chapter(talk_at[no])
            else:
                when = from_chapter(arrival[remark_shop[no]])
            where = "%s event %d" % (os.path.basename(sources[table]), no)
            for r, _, _, background in stage_at_messages(ev_rows):
                hour = hours.get(background) if kind in ("story", "talks") else None
                yield (where, r[7], when, plays_in_any_season(kind), hour)
    for row in shop_talk_table()[1]:
        yield ("shop_talk_list %d" % row[0], row[9], from_chapter(arrival[row[2]]), True, None)
    for row in visitor_talk_table()[1]:
        yield ("visitor_talk_list %d" % row[0], row[9], from_chapter(arrival[row[6]] if row[6] else 1), True,
               None)
    # A dish's text and tasting line are read in the book and after cooking from the first day (a rainbow
    # dish can come out of any cooking).
    for f in build_foods():
        for text in (f["text"], f["tasting"]):
            yield ("food_list %d" % f["id"], text, from_chapter(1), True, None)


def unhoured_pictures(tables, hours):
    """The background pictures a story chapter or a talk sets that the canon's table of the pictures' hours
    lacks: a line over one would be judged as over no picture at all."""
    sources = events.table_sources()
    return sorted({r[4] for table, rows in tables.items() for r in rows
                   if r[3] == 3 and r[4] not in hours and r[4] != "-"
                   and os.path.basename(os.path.dirname(sources.get(table, ""))) in ("story", "talks")})


def change_faults(tables, changes):
    out = []
    for where, text, when, any_season, hour in lines_and_when(tables):
        for change in changes:
            fault = change.fault(text, when, any_season, hour)
            if fault:
                out.append("%s: %s: %s" % (where, fault, text))
    return out


# --- The shipped text -------------------------------------------------------------------------------

def car_arrivals():
    """{car: the story event from which it stands in the market}: chef 1's from the opening."""
    return {shop: (100 if shop == 1 else ARRIVAL_EVENT[shop - 1]) for shop in range(1, 7)}


def talk_earliest_events():
    """{talk event: the earliest story event after which it can play}: its story condition, its
    preconditions' and its chef's arrival."""
    rows = {r[0]: r for r in talk_rows()}
    memo = {}

    def earliest(tid):
        if tid not in memo:
            (_, shop, _, _, p1, p2, story) = rows[tid][:7]
            at = max(ARRIVAL_EVENT[shop - 1], story)
            for p in (p1, p2):
                if p:
                    at = max(at, earliest(p))
            memo[tid] = at
        return memo[tid]
    return {rows[t][3]: earliest(t) for t in rows}


def scenes(rows):
    """Splits an event's rows at each background change."""
    scene = []
    for r in rows:
        if r[3] == 3 and scene:
            yield scene
            scene = []
        scene.append(r)
    if scene:
        yield scene


def cars_in(scene):
    shown = set()
    for r in scene:
        if r[3] == 11:
            m = re.match(r"^car_([1-6])\.png$", r[4])
            if m:
                car = int(m.group(1))
                if r[7] and float(r[7]) == 0:
                    shown.discard(car)
                else:
                    shown.add(car)
    return shown


def event_faults(tables, names):
    out = []
    art = StageArt.of_manifests()
    sources = events.table_sources()
    talk_at = talk_earliest_events()
    arrivals = car_arrivals()
    for table, rows in tables.items():
        where_file = os.path.relpath(sources[table], os.path.dirname(os.path.abspath(__file__)))
        by_event = {}
        for r in rows:
            if r[1]:
                by_event.setdefault(int(r[1]), []).append(r)
        for no, ev_rows in by_event.items():
            where = "%s event %d" % (where_file, no)
            for r in ev_rows:
                if r[3] != 13:
                    continue
                for fault in names.unknown_in(r[7]):
                    out.append("%s: %s: %s" % (where, fault, r[7]))
                slip = self_reference_slip(r[4], r[7], names.all_names())
                if slip:
                    out.append("%s: %s: %s" % (where, slip, r[7]))
            if os.path.basename(os.path.dirname(sources[table])) in ("story", "talks"):
                branches = sorted({r[0] for r in ev_rows if r[0]}) or [""]
                for branch in branches:
                    played = where + (" branch %s" % branch if branch else "")
                    for r, share in hidden_speakers(ev_rows, art, branch):
                        out.append("%s: %s stands %d%% in view as they speak: %s"
                                   % (played, r[4], round(share * 100), r[7]))
                    for r in crowded_pictures(ev_rows, branch):
                        out.append("%s: %s's picture stands in the middle beside another: %s" % (played, r[4], r[7])
                                   if r[5] == "中央" else
                                   "%s: %s's picture stands beside one in the middle: %s" % (played, r[4], r[7]))
                    for background, cars in stray_cars(ev_rows, branch):
                        out.append("%s: %s stays on %s, away from the market" % (played, " ".join(cars), background))
            at = no if 100 <= no <= 137 else talk_at.get(no)
            if at is None:
                continue
            arrived = {c for c, e in arrivals.items() if e <= at}
            for scene in scenes(ev_rows):
                for fault in car_faults(cars_in(scene), arrived):
                    out.append("%s: %s" % (where, fault))
    return out


def table_faults(names):
    out = []
    for f in build_foods():
        if f["no"] == 999:
            continue
        where = "food_list %d" % f["id"]
        for fault in names.unknown_in(f["tasting"]):
            out.append("%s: %s: %s" % (where, fault, f["tasting"]))
        slip = self_reference_slip(chef_name(f["shop"]), f["tasting"], names.all_names())
        if slip:
            out.append("%s: tasting line: %s: %s" % (where, slip, f["tasting"]))
    for row in shop_talk_table()[1]:
        slip = self_reference_slip(chef_name(row[2]), row[9], names.all_names())
        if slip:
            out.append("shop_talk_list %d: %s: %s" % (row[0], slip, row[9]))
    for row in visitor_talk_table()[1]:
        (vid, _, kind, _, gender, _, shop, _, timing, text) = row
        where = "visitor_talk_list %d" % vid
        for fault in names.unknown_in(text):
            out.append("%s: %s: %s" % (where, fault, text))
        if timing == 2:
            fault = purchase_names_dish(text, shop, names)
            if fault:
                out.append("%s: %s: %s" % (where, fault, text))
        if not visitors_who_say(kind, gender, shop):
            out.append("%s: never plays: no %s visitor of this kind%s comes: %s"
                       % (where, {0: "", 1: "male", 2: "female"}[gender],
                          " to %s" % shop_name(shop) if shop else "", text))
    return out


def all_faults():
    names = Names.of_tables()
    tables = events.all_event_tables()
    unhoured = ["%s: no hour in the canon's table of the pictures' hours" % p
                for p in unhoured_pictures(tables, picture_hours())]
    return (event_faults(tables, names) + table_faults(names) + unhoured
            + change_faults(tables, canon_changes()))


def main():
    faults = all_faults()
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
