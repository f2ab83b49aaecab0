"""The content lint (tools/content/lint.py): each rule on small cases, and the shipped text clean."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content"))

import lint  # noqa: E402

NAMES = lint.Names(dishes=["岩盐烤鸡", "竹荚鱼天妇罗", "牛奶面包", "火焰鸡腿排", "魔王金枪鱼刺身"],
                   ingredients=["岩盐", "野猪肉", "竹荚鱼", "火焰鸡腿", "鲜牛奶", "魔王金枪鱼"],
                   places=["野餐平原", "熔岩峡谷", "糖霜森林", "魔王的餐桌", "三叶饭团屋", "龙胆茶屋"])


class NamesTest(unittest.TestCase):
    def test_a_dish_or_place_the_tables_lack_is_found(self):
        cases = [
            ("岩盐烤野猪肉、火焰鸡腿，", ["岩盐烤野猪肉"]),
            ("岩盐烤鸡、火焰鸡腿排，", []),
            ("竹荚鱼天妇罗，来两份！", []),
            ("一口咬下去，竹荚鱼炸得好酥！", []),
            ("熔岩森林的风", ["熔岩森林"]),
            ("从熔岩峡谷来，路过糖霜森林。", []),
            ("那片森林，走出峡谷。", []),
            ("请尝尝。「月光羊羹」。", ["月光羊羹"]),
            ("名字就叫——「火焰鸡腿排」！", []),
            ("「早上面包，中午饭团」", []),
            ("还起了名字，叫「布丁」☆", []),
            ("这个就叫「<username>的煎饼蛋糕」☆", []),
        ]
        for text, unknown in cases:
            with self.subTest(text=text):
                found = NAMES.unknown_in(text)
                self.assertEqual(len(found), len(unknown), found)
                for word, fault in zip(unknown, found):
                    self.assertIn("「%s」" % word, fault)


class SelfReferenceTest(unittest.TestCase):
    def test_a_chef_names_themself_as_the_voice_says(self):
        names = NAMES.all_names()
        cases = [
            ("布凯贾尔尼", "魔王不怕水的说。", True),
            ("布凯贾尔尼", "金蛋的说！<br>这是魔王的宝物！", True),
            ("布凯贾尔尼", "这一张最有魔王的气势的说。", True),
            ("布凯贾尔尼", "这一张最有魔王气势的说。", False),
            ("布凯贾尔尼", "本魔王不怕水的说。", False),
            ("布凯贾尔尼", "……本魔王可是魔王的说。", False),
            ("布凯贾尔尼", "可是本魔王要是好人，<br>就不像魔王了的说。", False),
            ("布凯贾尔尼", "店名叫「魔王的餐桌」。", False),
            ("布凯贾尔尼", "「魔王叔叔的鱼最好吃」。", False),
            ("布凯贾尔尼", "4个售卖位，有魔王城的气势了的说。", False),
            ("布凯贾尔尼", "……鱼料理的魔王的说。", False),
            ("布凯贾尔尼", "魔王金枪鱼刺身，本魔王很满意的说。", False),
            ("布凯贾尔尼", "哼哼哼……<br>本魔王，布凯贾尔尼，驾到的说。", False),
            ("布凯贾尔尼", "布凯贾尔尼的鱼，最好吃的说。", True),
            ("三叶", "那我们是同路的人呢。", False),
            ("三叶", "然后说，「我也想开饭团屋」呢。", False),
            ("三叶", "我也想去呢。", True),
            ("三叶", "欢迎来到三叶饭团屋呢。", False),
            ("尤卡丽", "甜甜的味道……<br>尤卡丽的面包果然名不虚传！", True),
            ("尤卡丽", "我是尤卡丽！<br>在这里开面包店「饱食笑脸」～", False),
            ("尤卡丽", "芬涅尔说「尤卡丽的面包最好吃」～", False),
            ("龙胆", "龙胆茶屋，今天也开门。", False),
            ("龙胆", "龙胆觉得，这样就好。", True),
            ("朱莉", "魔王不怕水吗？", False),
            ("朱莉", "朱莉会一直在这里。", False),
        ]
        for speaker, text, slips in cases:
            with self.subTest(speaker=speaker, text=text):
                self.assertEqual(bool(lint.self_reference_slip(speaker, text, names)), slips)


class PurchaseLineTest(unittest.TestCase):
    def test_a_purchase_line_names_no_dish_the_visitor_may_not_have_bought(self):
        cases = [
            ("牛奶面包好好吃！", 1, True),
            ("饱食笑脸的面包好好吃！", 1, False),
            ("这家的饭团真好吃。", 5, True),
            ("这家的饭真好吃。", 5, False),
            ("明天还要来三叶饭团屋！", 5, False),
            ("蛋糕好吃！", 0, True),
            ("谢谢你！", 0, False),
        ]
        for text, shop, names_one in cases:
            with self.subTest(text=text):
                self.assertEqual(bool(lint.purchase_names_dish(text, shop, NAMES)), names_one)


class VisitorTest(unittest.TestCase):
    def test_a_line_is_said_only_by_a_visitor_who_comes(self):
        visitors = [("小男孩", 1, 1, "111110"), ("小女孩", 1, 2, "110011"), ("老爷爷", 3, 1, "100011")]
        cases = [
            ((1, 0, 4), ["小男孩"]),
            ((1, 2, 4), []),
            ((1, 2, 0), ["小女孩"]),
            ((3, 1, 2), []),
            ((3, 0, 6), ["老爷爷"]),
            ((2, 0, 0), []),
        ]
        for (kind, gender, shop), who in cases:
            with self.subTest(kind=kind, gender=gender, shop=shop):
                self.assertEqual(lint.visitors_who_say(kind, gender, shop, visitors), who)


class CarsTest(unittest.TestCase):
    def test_a_scene_sets_out_the_cars_the_market_has(self):
        cases = [
            ({1, 2, 3}, {1, 2, 3, 4}, ["without car 4"]),
            ({1, 2, 3, 4}, {1, 2, 3, 4}, []),
            ({6}, {1, 2, 3, 4, 5, 6}, []),
            ({1, 5}, {1, 2, 3, 4}, ["car 5 before", "without car 2", "without car 3", "without car 4"]),
        ]
        for shown, arrived, faults in cases:
            with self.subTest(shown=shown):
                found = lint.car_faults(shown, arrived)
                self.assertEqual(len(found), len(faults), found)
                for want, fault in zip(faults, found):
                    self.assertIn(want, fault)

    def test_a_hidden_car_leaves_the_scene(self):
        rows = [["", "1", "", 11, "car_1.png", "100", "600", "1"],
                ["", "1", "", 11, "car_2.png", "200", "600", "1"],
                ["", "1", "", 11, "car_2.png", "0", "0", "0"],
                ["", "1", "", 11, "伝説の実1_0", "300", "600", "1"]]
        self.assertEqual(lint.cars_in(rows), {1})


def stage_rows(*lines):
    """Event rows from (branch, code, p1, p2, p3, p4) tuples."""
    return [[b, "108", "", code, p1, p2, p3, p4] for (b, code, p1, p2, p3, p4) in lines]


class StageTest(unittest.TestCase):
    ART = lint.StageArt.of_manifests()

    def test_the_covered_share_counts_overlapping_covers_once_and_the_screen_edge(self):
        cases = [
            ((0, 0, 10, 10), [], 1.0),
            ((0, 0, 10, 10), [(5, -5, 20, 20)], 0.5),
            ((0, 0, 10, 10), [(5, -5, 20, 20), (6, 0, 20, 10)], 0.5),
            ((0, 0, 10, 10), [(0, 0, 10, 5), (5, 0, 10, 10)], 0.25),
            ((0, 0, 10, 10), [(-1, -1, 11, 11)], 0.0),
            ((-5, 0, 5, 10), [], 0.5),
            ((-20, 0, -10, 10), [], 0.0),
        ]
        for box, covers, share in cases:
            with self.subTest(box=box, covers=covers):
                self.assertAlmostEqual(lint.visible_share(box, covers), share)

    def test_a_speaker_behind_a_car_is_hidden(self):
        night = [("", 3, "event_bg_market_night.png", "", "", ""), ("", 11, "car_2.png", "320", "620", "1")]
        line = [("", 13, "朱莉", "", "", "海边那条路上，有人过来了。")]
        cases = [
            ("on the trunk behind the car", [("", 5, "朱莉", "320", "640", "下")], True),
            ("in front of the car", [("", 5, "朱莉", "320", "540", "下")], False),
            ("walked behind it", [("", 5, "朱莉", "320", "540", "下"), ("", 7, "朱莉", "320", "640", "下")], True),
            ("turned where she stands", [("", 5, "朱莉", "320", "640", "下"), ("", 5, "朱莉", "0", "0", "左")], True),
            ("the car hidden", [("", 5, "朱莉", "320", "640", "下"), ("", 11, "car_2.png", "0", "0", "0")], False),
            ("the car driven off", [("", 5, "朱莉", "320", "640", "下"), ("", 12, "car_2.png", "760", "620", "")],
             False),
            ("the car hidden in another branch", [("", 5, "朱莉", "320", "640", "下"),
                                                  ("2", 11, "car_2.png", "0", "0", "0")], True),
            ("a voice off the stage", [], False),
        ]
        for name, staging, hidden in cases:
            with self.subTest(name):
                found = lint.hidden_speakers(stage_rows(*(night + staging + line)), self.ART, "1")
                self.assertEqual(bool(found), hidden, found)

    def test_the_car_is_measured_from_the_art(self):
        rows = stage_rows(("", 11, "car_2.png", "320", "620", "1"), ("", 5, "朱莉", "320", "640", "下"),
                          ("", 13, "朱莉", "", "", "……"))
        ((_, share),) = lint.hidden_speakers(rows, self.ART)
        # Only her feet show under the car's lower edge.
        self.assertLess(share, 0.1)

    def test_a_car_left_standing_follows_the_scene_away_from_the_market(self):
        market = [("", 3, "event_bg_market_day.png", "", "", ""), ("", 11, "car_1.png", "120", "600", "1"),
                  ("", 13, "主人公", "", "", "……")]
        tree = [("", 3, "event_bg_tree.png", "", "", ""), ("", 13, "主人公", "", "", "……")]
        hide = [("", 11, "car_1.png", "0", "0", "0")]
        cases = [
            (market + tree, [("event_bg_tree.png", ["car_1.png"])]),
            (market + tree[:1] + hide + tree[1:], []),
            (market + tree + market, [("event_bg_tree.png", ["car_1.png"])]),
        ]
        for lines, stray in cases:
            with self.subTest(lines=len(lines)):
                self.assertEqual(lint.stray_cars(stage_rows(*lines)), stray)

    def test_a_picture_in_the_middle_never_stands_beside_one_on_a_side(self):
        def line(who, at):
            return ("", 13, who, at, "喜" if at else "", "……")
        hide = ("", 14, "", "", "", "")
        cases = [
            ("left then middle", [line("尤卡丽", "左"), line("芬涅尔", "中央")], 1),
            ("middle then right", [line("龙胆", "中央"), line("三叶", "右")], 1),
            ("left and right", [line("尤卡丽", "左"), line("芬涅尔", "右")], 0),
            ("the middle one moves to a side", [line("尤卡丽", "左"), line("芬涅尔", "中央"), line("芬涅尔", "右")],
             1),
            ("the side taken over in the middle", [line("尤卡丽", "左"), line("尤卡丽", "中央")], 0),
            ("hidden between", [line("尤卡丽", "左"), hide, line("芬涅尔", "中央")], 0),
            ("the hero's line between", [line("尤卡丽", "左"), line("主人公", ""), line("芬涅尔", "中央")], 0),
        ]
        for name, lines, found in cases:
            with self.subTest(name):
                self.assertEqual(len(lint.crowded_pictures(stage_rows(*lines))), found)


def chapters(first, last=lint.LAST_CHAPTER):
    return range(first, last + 1)


# Where a planted line plays: a story chapter's line over its picture, a talk from its earliest chapter
# over its picture, in any season, and a shop, visitor or trip line over screens of no hour.
def story(chapter, hour="day"):
    return [chapter], False, hour


def talk(first, hour="day"):
    return chapters(first), True, hour


def remark(first):
    return chapters(first), True, None


class ChangeTest(unittest.TestCase):
    CHANGES = lint.canon_changes()

    def test_the_chapters_of_a_row_are_read(self):
        cases = [
            ("1–12", set(range(1, 13))),
            ("12–14, 25–29", {12, 13, 14, 25, 26, 27, 28, 29}),
            ("30", {30}),
            ("before talk 215", set(range(1, 8))),
            ("-", set()),
        ]
        for cell, want in cases:
            with self.subTest(cell=cell):
                self.assertEqual(lint.parse_chapters(cell, {215: 8}.get), want)

    def test_a_row_may_hold_in_chapter_lines_or_over_pictures_of_some_hours(self):
        canon = """## What changes when

| fact | chapters | words |
|---|---|---|
| a | 1–12 | 龙、角 |
| b | chapter lines | 下雨了 |
| c | over night, dusk | 天黑了 |

### The pictures' hours

| picture | hour |
|---|---|
| `event_bg_market_night.png` | night |
| `event_bg_area_5.png` | dusk |

## First appearances
"""
        (a, b, c) = lint.read_changes(canon, {}.get)
        self.assertEqual((a.chapters, a.words, a.chapter_lines, a.hours), (frozenset(range(1, 13)), ("龙", "角"),
                                                                          False, None))
        self.assertEqual((b.chapter_lines, b.hours), (True, None))
        self.assertEqual((c.chapter_lines, c.hours), (False, {"night", "dusk"}))
        self.assertEqual(lint.read_picture_hours(canon),
                         {"event_bg_market_night.png": "night", "event_bg_area_5.png": "dusk"})

    def test_a_picture_the_table_of_hours_lacks_is_named(self):
        tables = lint.events.all_event_tables()
        hours = lint.picture_hours()
        self.assertEqual(lint.unhoured_pictures(tables, hours), [])
        del hours["event_bg_area_5.png"]
        self.assertEqual(lint.unhoured_pictures(tables, hours), ["event_bg_area_5.png"])

    def test_a_line_in_the_words_of_before_is_caught_where_it_can_play_after_the_change(self):
        # (planted line, where it plays, the canon's fact it breaks or None): a talk plays from its
        # earliest chapter to the end, a chapter's line only there; a bare list of chapters is a chapter's
        # line, a range a talk's, both over a day's picture.
        cases = [
            ("主人公：玛裘拉姆好像很懂龙。", chapters(6), "dragon is a secret"),
            ("反正我就是有！", [8], None),
            ("这个传说，玛裘拉姆一定最清楚吧。", chapters(6), None),
            ("听说萨夫兰来了！？", chapters(18), "live threat"),
            ("听说萨夫兰来了！？", [22], None),
            ("萨夫兰那时候想买下这块地……", chapters(18), "told as over"),
            ("萨夫兰那时候想买下这块地……", [37], None),
            ("萨夫兰想买下这块地的事……", chapters(18), None),
            ("朱莉吃东西，总是只吃一点点☆", chapters(9), "small, pale spirit"),
            ("朱莉吃东西，总是只吃一点点☆", [27], None),
            ("三叶觉得，朱莉其实很难过呢。", chapters(16), "small, pale spirit"),
            ("三叶觉得，朱莉那时候其实很难过呢。", chapters(16), None),
            ("两辆餐车，并排开着☆", chapters(3), "two cars"),
            ("现在芬涅尔和玛裘拉姆也来了，", chapters(8), "three cars"),
            ("现在芬涅尔和玛裘拉姆也来了，", [8], None),
            ("四辆餐车的灯都亮了的说。", chapters(9), "four cars"),
            ("五辆餐车，热闹呢。", chapters(12), "five cars"),
            ("六辆餐车都到齐了☆", chapters(10), "all six cars"),
            ("六辆餐车都到齐了☆", chapters(15), None),
            ("我已经没有力气说很多话了……", [1], "strength to show herself"),
            ("我已经没有力气一直现身了……", [1], None),
            ("全市场一起休息，还是第一次呢。", [30], "rest day is new"),
            ("全市场一起休息，还是第一次呢。", [5], None),
            ("休息的日子，我要把市场的餐车全部吃一遍☆", chapters(9), "whole market's"),
            ("休息的日子，我就一家一家去蹭饭☆", chapters(9), None),
            ("……布凯贾尔尼，刚才来找过我。", chapters(30), "just now"),
            ("……布凯贾尔尼，来找过我。", chapters(30), None),
            ("我来表演喷火！这次在天上喷一个大火圈！", chapters(13), "night festival"),
            ("一口气……就像夜祭那次一样？", [33], None),
            ("世界树的叶子还没有光。", chapters(2), "give no light"),
            ("我来的那天，世界树的叶子还没有光。", [27], None),
            ("第一次见到你的那天，树好安静，一点光也没有～", [38], None),
            # The tree is green in every picture: grey is false in every chapter, even told as past.
            ("第一次见到你的那天，树还是灰灰的呢～", [38], "green in every picture"),
            ("世界树的叶子，比以前绿多了。", [30], "green in every picture"),
            ("世界树的叶子，变绿了一点点呢。", [5], "green in every picture"),
            ("世界树的叶子，比以前亮多了。", [30], None),
            # Before the returned fruit the tree's leaves rustle; no picture shows them shine.
            ("主人公：世界树的叶子，比以前亮了。", talk(5), "shine or grow brighter"),
            ("主人公：世界树下，比以前热闹了。", talk(5), None),
            ("可是现在你看！<br>叶子亮亮的，枝条伸得好长！", talk(15), "shine or grow brighter"),
            ("可是现在你看！<br>叶子沙沙地响，枝条伸得好长！", talk(15), None),
            ("第三天，远远地看到树上有好多灯呢。", chapters(12), "many lamps"),
            ("第三天，远远地看到树下有几盏小小的灯呢。", chapters(12), None),
            ("梦里，树下有好多灯，", [21], None),
            ("世界树的叶子在闪光呢。", chapters(1), "tree shines"),
            ("世界树的叶子在闪光呢。", [38], None),
            ("秋天的鱼，最肥的说。", [30], "autumn"),
            ("秋天的鱼，最肥的说。", [13], None),
            ("请喝茶。山上的新茶。", chapters(18), "spring"),
            ("请喝茶。山上的新茶。", [18], None),
            ("外面下雪了。", chapters(15), "winter"),
            ("外面下雪了。", [16], None),
            # The tree's light: a treetop that twinkles before the returned fruit; the top fruit's own light
            # in 25 is no twinkle.
            ("晚上，远远地看见一棵大树，<br>树梢上闪着一点一点的光的说。", talk(9), "tree shines"),
            ("晚上，远远地看见一棵大树，<br>树下亮着几盏小小的灯的说。", talk(9), None),
            ("树顶亮着灯呢。", story(20), "tree shines"),
            # A dish's text is read from the first day: a rainbow dish carries the tree's blessing, not its light.
            ("沾上了世界树光芒的面包。", remark(1), "tree shines"),
            ("……世界树的光，是甜的。", remark(1), "tree shines"),
            ("沾上了世界树祝福的面包。", remark(1), None),
            ("大家都看见树顶的光了。", story(25), None),
            ("嗯！那天只有几朵呢。<br>现在整棵树都白白的呢。", talk(20), "green in every picture"),
            # The tree's one flower is 朱莉's word of chapter 14, out of every picture: told after, never there now.
            ("嗯！那天只开了一朵呢。<br>现在树顶上，又多了好几朵呢。", talk(20), "one white flower"),
            ("丰收的果实那天以后，<br>世界树开花了呢。", talk(14), "one white flower"),
            ("丰收的果实那天，朱莉说，<br>世界树开了一朵花呢。", talk(14), None),
            ("世界树……开花了。", [14], None),
            ("晒米的时候，总能闻到世界树的花香呢。", talk(14), "one white flower"),
            ("晒米的时候，总会想起那天呢。", talk(14), None),
            # The last chef comes in 15: a talk that can play after it waits for no new friend.
            ("以后还会有新的朋友来吧～", talk(10), "more chefs to come"),
            ("大家的事，一下子说不完～<br>下次再慢慢说给你听～", talk(10), None),
            # A talk, a trip remark or a shop line plays in any season: weather and a season's sight not as now.
            ("太阳……直直地晒在车上……<br>主人公：今天太阳真大。", talk(3), "waits for no season"),
            ("要是太阳直直地晒在车上……<br>主人公：那热的日子怎么办？", talk(3), None),
            ("对呢！你看，萤火虫来了呢。", talk(12, "dusk"), "waits for no season"),
            ("对呢！到了萤火虫的季节，<br>这样伸着手，它就会停上来呢。", talk(12), None),
            ("……云变厚了呢。<br>好像要下雨了呢。", remark(12), "waits for no season"),
            ("湿原的云一变厚，<br>雨就快来了呢。", remark(12), None),
            # A trip remark plays on any trip: the wind's feel, a season's smell, a sight not as now.
            ("呼～平原的风，今天也好舒服～", remark(2), "waits for no season"),
            ("呼～走在平原上，<br>心情就好起来了～", remark(2), None),
            ("海风真舒服的说。", remark(9), "waits for no season"),
            ("本魔王，最喜欢走海边的说。", remark(9), None),
            ("湿原的风，凉凉的呢。", remark(12), "waits for no season"),
            ("湿原的风，总是带着水的味道呢。", remark(12), None),
            ("风里有青草和麦子的味道～", remark(2), "waits for no season"),
            ("奶奶说，平原吹来的风，<br>会帮面团发起来哦～", remark(2), None),
            ("……海滩那一头的渔船，<br>船头都挂着彩色的旗子的说。", remark(9), "waits for no season"),
            ("……海滩那一头的渔船，<br>有时候船头会挂彩色的旗子的说。", remark(9), None),
            ("萤火虫也跟着三叶来了呢～<br>你看，萤火虫来了呢。", story(21, "night"), None),
            # A shop or visitor line plays on any day; a talk's sky is the same every day.
            ("今天风大，像峡谷一样！", remark(6), "waits for no season"),
            ("峡谷的风，比这里大多了！", remark(6), None),
            ("今天天气真好。", remark(1), "waits for no season"),
            ("在这里吃东西，心情真好。", remark(1), None),
            ("主人公：天上一朵云也没有啊。", talk(9), "waits for no season"),
            ("海鸟飞得很低的日子，<br>就算天上没有云，下午也常常下雨的说。", talk(9), None),
            ("是的。<br>晴天，适合晾茶叶。", talk(15), "waits for no season"),
            ("是的。<br>晴天的茶，和雨天的茶，分开放。", talk(15), None),
            ("你看，满天都是☆<br>像打翻了一罐砂糖☆", talk(9, "night"), "waits for no season"),
            ("晴天的晚上，星星多得<br>像打翻了一罐砂糖☆", talk(9, "night"), None),
            ("布凯贾尔尼说，<br>过两天要下雨。", talk(6), "waits for no season"),
            ("布凯贾尔尼说，<br>海鸟飞得低的时候，雨就快来了。", talk(6), None),
            ("仔细听哦。<br>青蛙在唱歌，风吹着芦苇呢。", talk(12, "dusk"), "waits for no season"),
            ("仔细听哦。<br>风吹着芦苇，沙沙的呢。<br>到了夏天，青蛙还会一起唱呢。", talk(12, "dusk"), None),
            ("啊，你看那朵云，<br>是不是很像一个圆面包～？", talk(2), "waits for no season"),
            ("啊，对了～<br>有时候天上的云，<br>会像一个圆面包～", talk(2), None),
            # The night picture hides its moon behind the crown: no shape for tonight's.
            ("是的。<br>今晚的月亮，很圆。", talk(16, "night"), "crescent moon"),
            ("是的。<br>今晚的月亮，躲在叶子后面。", talk(16, "night"), None),
            ("……在山上，月亮最圆的晚上，<br>我和师傅会赏月。", talk(18), None),
            ("今晚是月亮最圆的那一晚。<br>请坐，我准备了团子。", talk(16, "night"), "crescent moon"),
            ("今晚不是那一晚。<br>可是，我想先和你练习一次。", talk(16, "night"), None),
            # The hour as now is the picture's; a line over the game's screens has none.
            ("<username>，萤火虫出来了呢。", story(14), "fireflies out"),
            ("<username>，萤火虫出来了呢。", story(14, "dusk"), None),
            # The wetland and the beach lie at dusk: the night there is still to come.
            ("主人公：湿原的晚上，好亮。", story(14, "dusk"), "night as now"),
            ("主人公：湿原的晚上，好亮。", story(21, "night"), None),
            ("<username>，你看。<br>湿原的夜晚，就是这样的呢。", talk(12, "dusk"), "night as now"),
            ("再等一会儿，就是湿原的夜晚呢。<br>水塘里会映满星星呢。", talk(12, "dusk"), None),
            ("晚上，这里会有好多萤火虫呢。", story(14), None),
            ("晚上好！今天也来买面包了。", remark(1), "night as now"),
            ("天暗下来了，湿原反而更亮了。", story(14), "dusk as now"),
            ("天暗下来了，湿原反而更亮了。", story(14, "dusk"), None),
            ("早上好，<username>。", talk(21, "night"), "day as now"),
            ("早上好，<username>。", story(30), None),
        ]
        caught = set()
        for text, when, fact in cases:
            (when, any_season, hour) = when if isinstance(when, tuple) else (when, not isinstance(when, list), "day")
            with self.subTest(text=text, first=min(when), hour=hour):
                found = [c.fact for c in self.CHANGES if c.fault(text, when, any_season, hour)]
                if fact is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(fact, found[0])
                    caught.add(found[0])
        # A fact added to the canon gets its planted line here.
        self.assertEqual(caught, {c.fact for c in self.CHANGES})


class ShippedTextTest(unittest.TestCase):
    def test_the_shipped_text_has_no_fault(self):
        self.assertEqual(lint.all_faults(), [])


if __name__ == "__main__":
    unittest.main()
