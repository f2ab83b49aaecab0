"""Event scripts: story chapters, tutorials, quest lines and the talk topics."""
from world import chef_name, category_text, shop_name, area_name
from tables import STORY
from storylines import CHAPTER_LINES, J, TJ, H
from talks import talk_rows, dungeon_talk_rows, VOICE

CODES = {1: "フェードイン", 2: "フェードアウト", 3: "背景変更", 4: "背景移動", 5: "キャラ配置",
         6: "キャラスピード", 7: "キャラ移動", 8: "キャラアクション", 9: "キャラエモーション",
         10: "伝説の実", 11: "スプライト表示", 12: "スプライト移動", 13: "メッセージ表示",
         14: "メッセージ非表示", 15: "ウェイト", 16: "BGM再生", 17: "SE再生", 18: "特殊演出"}
TITLES = ["ID", "No.", "制御", "", "パラメータ1", "パラメータ2", "パラメータ3", "パラメータ4"]
HINT = ["", "", "", "", "", "", "", "あいうえおかきくけこさしすせそたち"]


def row(no, code, p1="", p2="", p3="", p4="", branch=""):
    return [branch, no, CODES[code], code, p1, p2, p3, p4]


def say(no, who, text, pos="", expr="", branch=""):
    if who in ("尤卡丽", "芬涅尔", "玛裘拉姆", "布凯贾尔尼", "三叶", "龙胆"):
        pos = pos or "右"
        expr = expr or "通常"
    return row(no, 13, who, pos, expr, text, branch)


# Chapter 2: the spirit of the World Tree shows the hero the market.
OPENING_TALK = [
    ("朱莉", "", "", "<username>，<username>，醒醒！"),
    ("主人公", "", "", "……这里是？"),
    ("朱莉", "", "", "这里是世界树脚下的市场哦。"),
    ("朱莉", "", "", "我是住在世界树里的精灵，朱莉！"),
    ("主人公", "", "", "精灵……？"),
    ("朱莉", "", "", "嗯！你看，这里以前有好多好多的店。"),
    ("朱莉", "", "", "可是大家一个接一个离开了……<br>现在只剩下一辆小小的餐车。"),
    ("尤卡丽", "右", "通常", "啊，朱莉！还有……新的客人？"),
    ("朱莉", "", "", "尤卡丽！这位是<username>，<br>今天起就是市场的管理人啦！"),
    ("主人公", "", "", "诶？管理人？"),
    ("尤卡丽", "右", "喜", "太好啦～！<br>我是尤卡丽，在这里开面包店「饱食笑脸」。"),
    ("尤卡丽", "右", "通常", "可是最近客人越来越少……"),
    ("朱莉", "", "", "世界树没有精神的话，<br>市场也会变得冷清。"),
    ("朱莉", "", "", "反过来说，只要市场热闹起来，<br>世界树就会恢复精神！"),
    ("主人公", "", "", "所以要让市场热闹起来……"),
    ("朱莉", "", "", "没错！首先是市场资金。"),
    ("朱莉", "", "", "卖出料理，赚到钱，<br>达成目标，市场就会升级！"),
    ("朱莉", "", "", "市场升级了，<br>就会有新的主厨来开店哦。"),
    ("尤卡丽", "右", "喜", "新的伙伴！好期待～"),
    ("朱莉", "", "", "不过做料理需要食材。"),
    ("尤卡丽", "右", "通常", "我的面包需要新鲜的食材……<br>平原上有很多好东西呢。"),
    ("朱莉", "", "", "野餐平原上住着噗哟哟，<br>它们会帮我们搬食材！"),
    ("主人公", "", "", "噗哟哟？"),
    ("朱莉", "", "", "软软的、圆圆的，很可爱的孩子们。<br>带着料理去的话，它们就会聚过来。"),
    ("尤卡丽", "右", "喜", "那我们一起去进货吧，<username>！"),
    ("主人公", "", "", "嗯，一起加油吧。"),
    ("朱莉", "", "", "还有一件事……"),
    ("朱莉", "", "", "世界树的深处，<br>藏着传说中的果实。"),
    ("朱莉", "", "", "据说用那果实做出的料理，<br>会闪耀着彩虹的颜色。"),
    ("尤卡丽", "右", "通常", "彩虹色的料理……<br>我奶奶以前也说过这个故事。"),
    ("朱莉", "", "", "只要市场变得热闹，<br>果实一定也会出现的！"),
    ("主人公", "", "", "明白了，交给我吧。"),
    ("尤卡丽", "右", "喜", "嘿嘿，今天真是好日子～"),
    ("尤卡丽", "右", "通常", "对了，先尝尝我的面包吧！<br>是刚烤好的哦。"),
    ("主人公", "", "", "……好吃！"),
    ("尤卡丽", "右", "喜", "太好啦～！<br>客人们吃到的时候也会这样笑吧。"),
    ("朱莉", "", "", "好，市场重新开张！"),
    ("尤卡丽", "右", "喜", "欢迎光临～！"),
]


def chapter2():
    no = 101
    rows = [row(no, 2, "0.5", "黒"), row(no, 16, "ストーリー", "0.5", "0.5"),
            row(no, 5, "主人公", "320", "400", "上"), row(no, 5, "朱莉", "320", "520", "下"),
            row(no, 1, "1.0"), row(no, 15, "1.0")]
    for i, (who, pos, expr, text) in enumerate(OPENING_TALK):
        rows.append(say(no, who, text, pos, expr))
        if i == 4:
            rows.append(row(no, 9, "朱莉", "楽しい", "ウェイト"))
        if i == 7:
            rows.append(row(no, 5, "尤卡丽", "700", "460", "左"))
            rows.append(row(no, 7, "尤卡丽", "440", "460", "左"))
            rows.append(row(no, 9, "主人公", "気付く", "ウェイト"))
        if i == 10:
            rows.append(row(no, 8, "尤卡丽", "ジャンプ", "1", ""))
            rows.append(row(no, 17, "22"))
        if i == 21:
            rows.append(row(no, 14))
            rows.append(row(no, 16, "コメディ", "0.5", "0.5"))
        if i == 24:
            rows.append(row(no, 8, "尤卡丽", "決めポーズ", "1", "keep"))
            rows.append(row(no, 17, "21"))
        if i == 26:
            rows.append(row(no, 14))
            rows.append(row(no, 16, "シリアス", "0.5", "0.5"))
            rows.append(row(no, 15, "0.5"))
        if i == 31:
            rows.append(row(no, 16, "優しい", "0.5", "0.5"))
        if i == 35:
            rows.append(row(no, 9, "尤卡丽", "楽しい", ""))
    tail = [row(no, 14), row(no, 8, "尤卡丽", "ジャンプ", "2", ""), row(no, 17, "38"),
            row(no, 15, "1.0"), row(no, 2, "1.0", "黒"), row(no, 16, "メインテーマ", "1.0", "1.0")]
    rows += tail
    while len(rows) < 99:
        rows.insert(len(rows) - 3, row(no, 15, "0.3"))
    assert len(rows) == 99, len(rows)
    return rows


def chapter(ch):
    no = ch + 99
    rows = [row(no, 2, "0.5", "黒"), row(no, 16, "シリアス" if ch in (7, 13, 22, 25) else "ストーリー", "0.5", "0.5"),
            row(no, 1, "0.5"), row(no, 15, "0.5")]
    if ch in FRUIT_CHAPTERS:
        rows.append(row(no, 17, "17"))
    lines = CHAPTER_LINES.get(ch, [])
    for i, (who, pos, expr, text) in enumerate(lines):
        rows.append(say(no, who, text, pos, expr))
        if ch == 7 and i == 2:
            rows.append([""] * 8)  # a blank line kept in the script between scenes
    if ch == 38:
        rows += [say(no, TJ, "谢谢你，<username>。"), say(no, TJ, "世界树和市场，都恢复了精神。")]
        for b in range(1, 7):
            rows.append(say(no, chef_name(b), "<username>，以后也请多多关照！", expr="喜", branch=b))
        rows.append(say(no, J, "下次也一起开店吧！", branch=7))
        rows.append(say(no, H, "嗯，一定！"))
    rows += [row(no, 14), row(no, 2, "1.0", "黒"), row(no, 16, "メインテーマ", "1.0", "1.0")]
    return rows


FRUIT_CHAPTERS = {5, 8, 11, 14, 17, 28}


TUTORIALS = {
    801: ["欢迎来到市场！<br>这里是首页，可以看到所有的店。", "点一下店铺，就能进去看看哦。"],
    802: ["这是尤卡丽的店。<br>摆在贩卖窗里的料理会卖给客人。"],
    803: ["点「开发」就能用食材做新料理。<br>先用软面包和鲜牛奶试试吧！"],
    804: ["做好的料理放进贩卖窗，<br>客人就会来买了。"],
    809: ["卖出的料理要点一下收钱哦。"],
    810: ["市场资金达到目标，<br>市场就会升级！"],
    813: ["食材不够了的话，<br>就去进货吧。"],
    817: ["带上一份料理出发，<br>噗哟哟就会聚过来。"],
    820: ["选择要去的地方。<br>越深的地方需要的体力越多。"],
    821: ["点「NEXT」前进。"],
    822: ["左右滑动，可以看看噗哟哟们带来的食材。"],
    823: ["辛苦了！<br>开店的基本就是这些。", "以后也要加油哦，<username>！"],
    824: ["这是料理图鉴。<br>做过的料理都会记在这里。"],
    825: ["吃料理可以获得满腹点数，<br>体力会恢复得更快。"],
    826: ["完成主厨的任务，<br>就能得到奖励。"],
    827: ["和主厨聊天，<br>亲密度会提高哦。"],
    832: ["用CP可以打开新的贩卖窗。"],
}


def tutorials():
    rows = []
    for no, lines in TUTORIALS.items():
        for i, text in enumerate(lines):
            rows.append(say(no, "朱莉", text, branch=str(i + 1)))
        rows.append(row(no, 14))
        rows.append([""] * 8)
    return rows


def quest_lines():
    rows = []
    for (eid, shop, kind, line) in dungeon_talk_rows():
        expr = "喜" if kind != 1 else "通常"
        rows.append(say(eid, chef_name(shop), line, expr=expr))
    return rows


TALK_REPLY = ["好啊，说来听听。", "嗯，我在听。", "诶，是什么事？", "我也想知道。"]
TALK_MIDDLE = [
    "{me}小时候，最喜欢在{area}里跑来跑去{end}",
    "做{cat}的时候，{me}会想着吃的人的笑脸{end}",
    "其实{me}也有失败的时候……<br>不过失败了就再做一次{end}",
    "市场热闹起来以后，每天都很开心{end}",
    "下次去{area}的时候，一起去看看那棵大树吧{end}",
    "客人说「好吃」的时候，{me}最幸福了{end}",
    "{me}一直在想新的{cat}。<br>有好点子的话要告诉{me}哦{end}",
    "世界树的叶子沙沙作响的声音，{me}很喜欢{end}",
    "能和大家一起在这里开店，真是太好了{end}",
    "<username>做的决定，{me}都会支持{end}",
    "累的时候，吃点好吃的就会恢复精神{end}",
]


def talk_events(shop):
    name = chef_name(shop)
    v = VOICE[shop]
    rows = [["", "", CODES[13], 13, name, "右", "通常", "（台词）"],
            ["", "", CODES[14], 14, "", "", "", ""]]
    for (tid, s, title, ev, *_rest) in talk_rows():
        if s != shop:
            continue
        k = tid % len(TALK_MIDDLE)
        rows += [say(ev, name, "<username>，来聊聊「%s」吧%s" % (title, v["end"])),
                 say(ev, "主人公", TALK_REPLY[k % len(TALK_REPLY)]),
                 say(ev, name, TALK_MIDDLE[k].format(me=v["me"], cat=category_text(shop),
                                                     area=area_name(shop), end=v["end"]), expr="楽"),
                 say(ev, name, "和你说话的时候，%s总是很开心%s" % (v["me"], v["end"]), expr="喜"),
                 row(ev, 14)]
    return rows


def all_event_tables():
    """Returns {table name: rows}."""
    out = {}
    for ch in range(2, 39):
        out["event_list_%d" % (ch - 1)] = chapter2() if ch == 2 else chapter(ch)
    out["event_list_38"] = chapter(1)
    out["event_list_39"] = tutorials()
    out["event_list_40"] = quest_lines()
    for shop in range(1, 7):
        out["event_list_%d" % (49 + shop)] = talk_events(shop)
    return out
