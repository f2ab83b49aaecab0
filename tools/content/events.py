"""Event scripts: the story chapters, the tutorials, the quest lines and the talk topics.

The scripts are written like a play under scripts/ (the format is in README.md); this module
reads them and expands every line into the command rows of the event tables. Whatever a row
could get wrong (an unknown speaker, a keyword outside its table, a chef's line without a
picture position) stops the expansion with the file and line, so a bad script never reaches
the tables.
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT_DIR = os.path.join(HERE, "scripts")

CODES = {1: "フェードイン", 2: "フェードアウト", 3: "背景変更", 4: "背景移動", 5: "キャラ配置",
         6: "キャラスピード", 7: "キャラ移動", 8: "キャラアクション", 9: "キャラエモーション",
         10: "伝説の実", 11: "スプライト表示", 12: "スプライト移動", 13: "メッセージ表示",
         14: "メッセージ非表示", 15: "ウェイト", 16: "BGM再生", 17: "SE再生", 18: "特殊演出"}
CODE_BY_NAME = {name: code for code, name in CODES.items()}
TITLES = ["ID", "No.", "制御", "", "パラメータ1", "パラメータ2", "パラメータ3", "パラメータ4"]
HINT = ["", "", "", "", "", "", "", "あいうえおかきくけこさしすせそたち"]

# The interpreter's keyword tables.
CHEFS = ("尤卡丽", "芬涅尔", "玛裘拉姆", "布凯贾尔尼", "三叶", "龙胆")
CHARACTERS = CHEFS + ("主人公", "朱莉", "真朱莉", "轻浮的男人", "健壮的人", "奥利昂", "王子大人", "萨夫兰")
# "龙" is shown as 玛裘拉姆 without her picture: how she speaks in her dragon shape. "？？？" is a
# voice the player cannot yet name (朱莉 before she says who she is), shown as written.
SPEAKERS = CHARACTERS + ("龙", "？？？")
DIRECTIONS = ("", "上", "右", "左", "下")
COLOURS = ("黒", "白")
MOVE_KINDS = ("リニア", "イン", "アウト", "インアウト", "ジャンプ")
ACTIONS = ("決めポーズ", "ジャンプ")
EMOTIONS = ("気付く", "楽しい", "ぐしゃぐしゃ")
MUSIC = ("", "メインテーマ", "ストーリー", "コメディ", "シリアス", "優しい", "アーバー")
POSITIONS = ("右", "左", "中央")
EXPRESSIONS = ("通常", "フィーバー", "喜", "怒", "哀", "楽", "特殊1", "特殊2", "試食1", "試食2", "試食3")
SOUND_EFFECTS = ("13", "17", "21", "22", "24", "28", "30", "38", "39")
FRUITS = tuple("伝説の実%d" % n for n in range(1, 13))
FRUIT_VERBS = ("取り出す", "あげる", "持ち上げる", "分ける", "返す", "主人公食べる", "ジュリィ食べる",
               "主人公エフェクト", "ジュリィエフェクト")
EFFECTS = ("手紙", "画面揺れ", "ドラゴン出現", "ドラゴン消滅", "チャラい男回転", "ごつい男後ずさり",
           "チャラい男退場", "弱ジュリィ登場", "弱ジュリィ退場", "世界樹落葉", "お金出す", "お金渡す",
           "ジュリィ復活", "全員ジャンプ")
MARKERS = ("<br>", "<username>", "<norm>", "<c>")

NUMBER = re.compile(r"^-?[0-9]+(\.[0-9]+)?$")
COUNT = re.compile(r"^[0-9]+$")
IMAGE = re.compile(r"^[A-Za-z0-9_]+\.png$")
SPRITE = re.compile(r"^([A-Za-z0-9_]+\.png|伝説の実([1-9]|1[0-2])_[012]|小鳥)$")


def _one_of(values):
    def check(v):
        return v in values
    check.what = "one of " + " ".join(x or '""' for x in values)
    return check


def _match(pattern, what):
    def check(v):
        return bool(pattern.match(v))
    check.what = what
    return check


def _empty_or(check_fn):
    def check(v):
        return v == "" or check_fn(v)
    check.what = check_fn.what + " or empty"
    return check


def _anything(v):
    return True


_anything.what = "any text"

num = _match(NUMBER, "a number")
count = _match(COUNT, "a whole number")
name = _one_of(CHARACTERS)
direction = _one_of(DIRECTIONS)

# The parameters each stage direction takes, in order; missing ones are empty.
PARAMS = {
    1: [num],
    2: [num, _one_of(COLOURS)],
    3: [_empty_or(_match(IMAGE, "an image file name"))],
    4: [num, num, num],
    5: [name, num, num, direction],
    6: [name, num],
    7: [name, num, num, direction],
    8: [name, _one_of(ACTIONS), count, _anything],
    9: [name, _one_of(EMOTIONS), _one_of(("", "ウェイト"))],
    10: [_one_of(FRUITS), _one_of(FRUIT_VERBS)],
    11: [_match(SPRITE, "a sprite name"), num, num, num],
    12: [_match(SPRITE, "a sprite name"), num, num, _one_of(MOVE_KINDS)],
    14: [],
    15: [num],
    16: [_one_of(MUSIC), num, num],
    17: [_one_of(SOUND_EFFECTS)],
    18: [_one_of(EFFECTS), _anything],
}
# Parameters that may be left out (written "-" or not at all) although their check wants a value.
OPTIONAL = {(8, 3), (18, 1)}

HEADER = re.compile(r"^==\s*(\S+)(.*?)==\s*$")
BRANCH = re.compile(r"^\[([1-7])\]\s*")
SPEAKER = re.compile(r"^([^：（]+)(?:（([^）]*)）)?：(.*)$")
SPACE = re.compile(r"[ \t\u3000]+")
TEMPLATE = "模板"


class ScriptError(Exception):
    pass


def _check_text(text, where):
    if "," in text:
        raise ScriptError("%s: ASCII comma in a message (the cell separator); use \"，\"" % where)
    for ch in ";:?!":
        if ch in text:
            raise ScriptError("%s: ASCII \"%s\" in a message; use full-width punctuation" % (where, ch))
    rest = text
    for m in MARKERS:
        rest = rest.replace(m, "")
    if "<" in rest or ">" in rest:
        raise ScriptError("%s: unknown marker in %r (markers: %s)" % (where, text, " ".join(MARKERS)))


def parse_script(path):
    """Returns the rows of one script file, in order."""
    rows = []
    number = None           # "" inside the template block; None before the first header
    pictures = {}           # chef -> [position, expression] of their last line in this event
    last_message = None     # the row a continuation line extends
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for index, raw in enumerate(lines, start=1):
        where = "%s:%d" % (os.path.relpath(path, HERE), index)
        line = raw.rstrip()
        if not line.strip():
            last_message = None
            continue
        if line.startswith("#"):
            continue
        if line[0] in " \t\u3000":
            if last_message is None:
                raise ScriptError("%s: an indented line continues a message, but none comes before it" % where)
            text = line.strip(" \t\u3000")
            _check_text(text, where)
            last_message[7] += "<br>" + text
            continue
        last_message = None
        header = HEADER.match(line)
        if header:
            key = header.group(1)
            if key == TEMPLATE:
                number = ""
            elif COUNT.match(key) and int(key) > 0:
                number = key
            else:
                raise ScriptError("%s: an event header names a number above 0 or %s" % (where, TEMPLATE))
            pictures = {}
            continue
        if re.match(r"^-{4,}$", line):
            rows.append([""] * 8)
            continue
        if number is None:
            raise ScriptError("%s: a line before the first event header" % where)
        branch = ""
        m = BRANCH.match(line)
        if m:
            branch = m.group(1)
            line = line[m.end():]
        if line.startswith(">"):
            words = SPACE.split(line[1:].strip())
            command, params = words[0], words[1:]
            code = CODE_BY_NAME.get(command)
            if code is None or code == 13:
                raise ScriptError("%s: unknown stage direction %r (messages are written \"speaker：text\")"
                                  % (where, command))
            checks = PARAMS[code]
            if len(params) > len(checks):
                raise ScriptError("%s: %s takes %d parameters, not %d" % (where, command, len(checks), len(params)))
            params = ["" if p == "-" else p for p in params] + [""] * (4 - len(params))
            for i, check in enumerate(checks):
                if params[i] == "" and (code, i) in OPTIONAL:
                    continue
                if not check(params[i]):
                    raise ScriptError("%s: %s parameter %d is %r, not %s" % (where, command, i + 1, params[i], check.what))
            if "," in "".join(params):
                raise ScriptError("%s: ASCII comma in a parameter" % where)
            rows.append([branch, number, CODES[code], code] + params)
            continue
        m = SPEAKER.match(line)
        if not m:
            raise ScriptError("%s: neither a stage direction (\">\") nor a line \"speaker：text\": %r" % (where, line))
        who, staging, text = m.group(1).strip(), m.group(2), m.group(3).strip()
        if who not in SPEAKERS:
            raise ScriptError("%s: unknown speaker %r (speakers: %s)" % (where, who, " ".join(SPEAKERS)))
        position, expression = "", ""
        if who in CHEFS:
            position, expression = pictures.get(who, ["", ""])
            for token in (staging or "").split("・"):
                token = token.strip()
                if token in POSITIONS:
                    position = token
                elif token in EXPRESSIONS:
                    expression = token
                elif token:
                    raise ScriptError("%s: %r is neither a picture position (%s) nor an expression (%s)"
                                      % (where, token, " ".join(POSITIONS), " ".join(EXPRESSIONS)))
            if not position or not expression:
                raise ScriptError("%s: %s's first line in an event gives the picture's position and expression, "
                                  "e.g. %s（右・通常）：" % (where, who, who))
            pictures[who] = [position, expression]
        elif staging is not None:
            raise ScriptError("%s: only the six chefs have pictures; %s takes no （position・expression）" % (where, who))
        _check_text(text, where)
        row = [branch, number, CODES[13], 13, who, position, expression, text]
        rows.append(row)
        last_message = row
    return rows


def _script(*parts):
    return os.path.join(SCRIPT_DIR, *parts)


def table_sources():
    """Returns {table name: script file}: the tables in the order the game loads them."""
    out = {}
    for chapter in range(2, 39):
        out["event_list_%d" % (chapter - 1)] = _script("story", "%02d.txt" % chapter)
    out["event_list_38"] = _script("story", "01.txt")
    out["event_list_39"] = _script("tutorials.txt")
    out["event_list_40"] = _script("dungeon.txt")
    for shop in range(1, 7):
        out["event_list_%d" % (49 + shop)] = _script("talks", "shop%d.txt" % shop)
    return out


def check_fixed_facts(tables):
    """Stops on a script that breaks what the game relies on about the tables."""
    def fail(what):
        raise ScriptError(what)

    opening = [r for r in tables["event_list_1"] if r[1] == "101"]
    if len(opening) != 99 or opening[0][3:6] != [2, "0.5", "黒"]:
        fail("story/02.txt: event 101 must be exactly 99 rows opening with \"> フェードアウト 0.5 黒\" "
             "(it has %d)" % len(opening))
    branches = {r[0] for r in tables["event_list_37"] if r[1] == "137"}
    if not {"1", "2", "3", "4", "5", "6", "7"} <= branches:
        fail("story/38.txt: the ending needs rows for every partner branch [1] to [7]")
    rows106 = tables["event_list_6"]
    numbered = [i for i, r in enumerate(rows106) if r[1] == "106"]
    if not any(r[1] == "" for r in rows106[numbered[0]:numbered[-1]]):
        fail("story/07.txt: event 106 keeps one separator row (\"----\") between its scenes")
    for table in ("event_list_39", "event_list_40"):
        for r in tables[table]:
            if r[3] == 3:
                fail("%s: event %s changes the background; tutorials and dungeon talks play over "
                     "a running scene and never do" % (os.path.relpath(table_sources()[table], HERE), r[1]))
    tutorials = tables["event_list_39"]
    for i, r in enumerate(tutorials):
        if r[1] and (i + 1 == len(tutorials) or tutorials[i + 1][1] not in (r[1], "")):
            fail("tutorials.txt: event %s ends without a separator row" % r[1])
    for shop in range(1, 7):
        rows = tables["event_list_%d" % (49 + shop)]
        if not rows or rows[0][1] != "":
            fail("talks/shop%d.txt: the table opens with its template rows (\"== 模板 ==\")" % shop)


def all_event_tables():
    """Returns {table name: rows}."""
    tables = {table: parse_script(path) for table, path in table_sources().items()}
    check_fixed_facts(tables)
    return tables
