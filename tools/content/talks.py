"""Talk topics and the random talk lines of the chefs and the visitors."""
from world import CHEFS, FOOD_WORDS, chef_name, shop_name, category_text, area_name
from tables import STORY
from shoplines import LINES

TALK_COUNTS = [38, 34, 39, 34, 32, 34]
TALK_BASE = [200, 300, 400, 500, 600, 700]
ARRIVAL_EVENT = [101, 102, 105, 108, 111, 114]
STORY_ROWS = [9, 8, 9, 8, 9, 8]
TWO_PRE = {1: [20], 2: [13, 25], 3: [15, 30], 4: [20], 5: [20], 6: [33]}
BONUS = {1: [30], 2: [28], 3: [22, 35], 4: [27, 32], 5: [18, 29], 6: [25]}
EVENT_SWAP = {320: 334, 321: 335, 610: 611, 611: 612, 612: 610}

# Topic titles: every chef has topics of their own; the shared ones follow.
OWN_TOPICS = {
    1: ["欢迎来到市场", "饱食笑脸的由来", "早起揉面", "野餐平原的风", "最喜欢的面包", "尤卡丽的梦想",
        "烤箱的脾气", "面包的香气", "小时候的事", "和朱莉的约定"],
    2: ["星星糖果屋开张", "芬涅尔的甜点哲学", "森林里的秘密", "裱花的魔法", "芬涅尔的烦恼",
        "蛋糕和笑容", "最难做的西点", "芬涅尔的老师", "糖霜森林的传说", "甜点的颜色"],
    3: ["火龙烤肉亭开张", "玛裘拉姆的火候", "峡谷的热风", "龙的传说", "肉和力量", "玛裘拉姆的秘密",
        "烤肉的声音", "熔岩峡谷的朋友", "玛裘拉姆的角", "火焰与料理"],
    4: ["魔王的餐桌开张", "魔王是好人？", "恶魔海滩的浪", "鱼的眼睛", "布凯贾尔尼的城堡",
        "魔王的钓竿", "大海的味道", "魔王的部下", "被叫名字的愿望", "魔王也会害羞"],
    5: ["三叶饭团屋开张", "米饭是万能的", "萤火湿原的夜晚", "三叶的饭团", "稻田的故事",
        "三叶的家人", "萤火虫", "好米的条件", "三叶的口头禅", "湿原的雨"],
    6: ["龙胆茶屋开张", "龙胆的茶道", "边境山脉的雪", "和果子的季节", "龙胆的师傅",
        "山上的寺庙", "安静的时间", "龙胆的笑容", "月光和团子", "山的另一边"],
}
SHARED_TOPICS = ["今天的天气", "市场的客人", "进货的回忆", "噗哟哟的事", "新料理的点子", "休息日",
                 "喜欢的食材", "其他主厨", "朱莉的事", "世界树", "失败的料理", "拿手菜",
                 "旅行的回忆", "夜晚的市场", "小小的愿望", "你的事", "季节的变化", "招牌菜的秘密",
                 "偷偷告诉你", "市场的未来", "感谢的话", "一起做料理", "节日的计划", "心里话",
                 "宝物", "难忘的味道", "明天的事", "谢谢你"]

# The shared titles that say "dish" where a chef makes bread, sweets or wagashi, and one that would
# echo another title of the same chef (玛裘拉姆's 感谢的话).
OWN_WORDS = {
    1: {"拿手菜": "拿手面包", "失败的料理": "失败的面包", "招牌菜的秘密": "招牌面包的秘密",
        "新料理的点子": "新面包的点子", "一起做料理": "一起做面包"},
    2: {"拿手菜": "拿手甜点", "失败的料理": "失败的甜点", "招牌菜的秘密": "招牌甜点的秘密",
        "新料理的点子": "新甜点的点子", "一起做料理": "一起做蛋糕"},
    3: {"谢谢你": "说不出口的话"},
    6: {"拿手菜": "拿手点心", "失败的料理": "失败的点心", "招牌菜的秘密": "招牌点心的秘密",
        "新料理的点子": "新点心的点子", "一起做料理": "一起做点心"},
}


def last_talk_id(shop):
    """The chef's last talk topic, the one titled for her wish."""
    return TALK_BASE[shop - 1] + TALK_COUNTS[shop - 1] - 1


def talk_rows():
    """Returns the talk rows: (id, shop, title, event, pre1, pre2, story, friendship, bonus, note)."""
    rows = []
    for shop in range(1, 7):
        n = TALK_COUNTS[shop - 1]
        base = TALK_BASE[shop - 1]
        topics = OWN_TOPICS[shop] + SHARED_TOPICS
        specials = set(TWO_PRE[shop]) | set(BONUS[shop])
        if shop == 4:
            specials.add(32)
        # Story conditions, spread over the chef's topics and the chapters after the arrival.
        m = STORY_ROWS[shop - 1]
        story_idx = [round(k * (n - 1) / (m - 1)) for k in range(m)]
        story_idx = [i if i not in (32,) or shop != 4 else 31 for i in story_idx]
        e0 = ARRIVAL_EVENT[shop - 1]
        story_ev = [e0 + round(k * (123 - e0) / (m - 1)) for k in range(m)]
        story_map = dict(zip(story_idx, story_ev))
        # Seventeen friendship gates per chef, rising to 10.
        cand = [i for i in range(1, n) if not (shop == 4 and i == 32)]
        fr_idx = [cand[round(k * (len(cand) - 1) / 16)] for k in range(17)]
        for i in range(n):
            tid = base + i
            pre = []
            if i in (1, 2):
                pre = [base]
            elif i >= 3:
                pre = [base + i - 3]
            if i in TWO_PRE[shop]:
                pre = [base + i - 1, base + i - 3]
            story = story_map.get(i, 0)
            fr = 0
            if i in fr_idx:
                fr = max(1, min(10, 1 + (i * 10) // n))
            bonus = 1 if i in BONUS[shop] else 0
            if tid == 313:
                pre, fr = [312, 307], 2
            if tid == 532:
                pre, story, fr, bonus = [], 0, 0, 1
            if tid == 733:
                pre = [732, 533]
            if tid == 200:
                pre, story, fr = [], 101, 0
            pre = pre + [0, 0]
            title = topics[i % len(topics)] if i < len(topics) else topics[i - len(topics)]
            if tid == last_talk_id(shop):
                title = "%s的心愿" % chef_name(shop)
            title = OWN_WORDS.get(shop, {}).get(title, title)
            ev = EVENT_SWAP.get(tid, tid)
            note = ""
            if story:
                ch = story - 99
                note = "STORY%d【%s】" % (ch, STORY[ch - 1][1])
            rows.append((tid, shop, title, ev, pre[0], pre[1], story, fr, bonus, note, i + 1))
    return rows


def talk_table():
    titles = ["ID", "種類", "", "タイトル", "イベントNo", "前提条件1", "前提条件2", "ストーリー条件",
              "仲良し度条件", "演出条件", "仲良しUP", "備考", "", ""]
    out = []
    for (tid, shop, title, ev, p1, p2, st, fr, bonus, note, num) in talk_rows():
        out.append([tid, category_text(shop), shop, title, ev, p1 or "", p2 or "", st or "",
                    fr or "", bonus or "", 50, note, num if note else "", ""])
    return titles, out


# The chefs' voices for the shop lines.
# Each chef's way of speaking: how they name themself, the tic that closes their lines and the
# rule a writer keeps for it. A tic closes a line where the chef would say it; a line without it is
# fine where a person would drop it (a cry, a stammer, a line cut short, a question). The content
# lint (lint.py) holds every chef's lines to "me": her own name in place of 我 (三叶), a self-title
# never left bare (本魔王, never 魔王), or 我 and never her own name.
VOICE = {
    1: dict(hi="欢迎光临～", end="～", joy="太好啦～", me="我",
            rules="尤卡丽：温柔、慢悠悠。句末常带「～」，问句写「～？」（「要尝尝吗～？」）；"
                  "害怕、着急、说不下去时不带。笑是「嘿嘿」。"),
    2: dict(hi="欢迎来到星星糖果屋！", end="哦☆", joy="好开心☆", me="我",
            rules="芬涅尔：轻快，兴奋。开心的句子以「☆」收尾，问句写「？☆」；"
                  "难过、生气、后悔的话不带「☆」（配哀、怒的表情）。笑是「嘿嘿」。"),
    3: dict(hi="哟，来了啊。", end="！", joy="哈哈，痛快！", me="我",
            rules="玛裘拉姆：直爽，嗓门大。多用「！」，笑是「哈哈」；害羞时会结巴（「才、才没有！」）。"
                  "「哈哈，痛快！」一个场景最多一次。"),
    4: dict(hi="哼哼哼，欢迎来到魔王的餐桌。", end="的说。", joy="本魔王很满意的说！", me="本魔王",
            rules="布凯贾尔尼：自称「本魔王」，从不单说「魔王」指自己（「魔王的餐桌」「魔王城」是名字，"
                  "「鱼料理的魔王」是说明）。陈述句以「的说」收尾，直接接在句子后面（「好吃的说。」），"
                  "不写「……的说」，也不接在「吗」后面（「要喝吗？本魔王请客的说。」）；"
                  "惊叫、结巴、只说半句时可以不带。笑是「哼哼哼」。"),
    5: dict(hi="欢迎欢迎～", end="呢。", joy="嘿嘿，好开心呢。", me="三叶",
            rules="三叶：自称「三叶」，不说「我」（「我们」可以）。陈述句常以「呢」收尾，"
                  "是非问句用「吗？」，提议、请求用「吧」；打招呼、叫名字、命令不加「呢」"
                  "（「大家好～」「快来吧～」，不写「大家好呢～」）。"),
    6: dict(hi="欢迎光临。", end="。", joy="真是令人欣慰。", me="我",
            rules="龙胆：安静，话少，用「你」称呼主人公，句子短，以「。」收尾；"
                  "「真是令人欣慰。」一个场景最多一次。"),
}

RANGES = [(1, 3), (4, 6), (7, 9), (10, 10)]
EXPR = {1: "通常", 2: "FEVER", 3: "喜", 5: "哀", 6: "乐"}


def fmt(line, shop):
    v = VOICE[shop]
    return line.format(hi=v["hi"], end=v["end"], joy=v["joy"], me=v["me"], cat=category_text(shop),
                       shop=shop_name(shop), area=area_name(shop))


def shop_talk_table():
    titles = ["ID", "お店", "", "種類", "", "最小値", "最大値", "表情", "", "メッセージ"]
    kinds = {1: "入店", 2: "贩卖", 3: "售空", 4: "FEVER", 5: "增加货架"}
    out = []
    nid = 0

    def add(shop, kind, lo, hi, expr, msg):
        nonlocal nid
        nid += 1
        out.append([nid, shop_name(shop), shop, kinds[kind], kind, lo, hi, EXPR[expr], expr,
                    fmt(msg, shop)])

    for shop in range(1, 7):
        own = LINES[shop]
        for kind, pool in ((1, own["enter"]), (2, own["sale"])):
            for r, (lo, hi) in enumerate(RANGES):
                for j, line in enumerate(pool[r]):
                    add(shop, kind, lo, hi, 3 if j % 2 else (6 if r >= 2 else 1), line)
        # Sold out: the last line asks the player along to stock up, with a smile.
        for j, line in enumerate(own["soldout"]):
            add(shop, 3, 0, 0, 3 if j == len(own["soldout"]) - 1 else 5, line)
        for line in own["fever"]:
            add(shop, 4, 0, 0, 2, line)
        for v, line in zip(range(2, 7), own["shelf"]):
            add(shop, 5, v, v, 3, line)
    # Sold out with empty plates while a dish could be made (value 1): set it out, no stocking up.
    # After all the rest, so the earlier lines keep their IDs.
    for shop in range(1, 7):
        add(shop, 3, 1, 1, 1, LINES[shop]["plates"])
    return titles, out


# Visitor lines: (kind, gender, shop, timing, message); shop-specific lines are built per shop.
GENERIC = {
    1: [(0, 0, "今天吃什么呢？"), (0, 0, "好香的味道！"), (0, 1, "我自己来买的！"), (0, 2, "哇，好好吃！"),
        (1, 0, "我长大了也要开店！"), (2, 0, "噗哟哟好可爱～"), (0, 1, "我带零花钱来了！"),
        (0, 2, "谢谢你！"), (0, 0, "这个市场，我第一次来！"), (1, 2, "我要吃两个！"), (2, 1, "这家店好漂亮～"),
        (0, 0, "世界树好大啊！"), (0, 2, "下次还要来！"), (1, 1, "跑着来的！"), (2, 2, "吃得好开心～"),
        (0, 1, "排队排队～"), (0, 0, "肚子咕咕叫了……"), (1, 0, "我要当冒险者！"), (2, 0, "我想要一个气球！"),
        (0, 2, "分给朋友一半！"), (0, 1, "今天是特别的日子！")],
    2: [(0, 0, "市场会越来越热闹吧。"), (0, 1, "歇一歇，吃点东西吧。"), (0, 2, "看起来很好吃。"),
        (1, 0, "干完活的一餐最棒了。"), (2, 0, "今天也辛苦了。"), (0, 1, "听说这里的料理很有名。"),
        (0, 2, "给家人也带一份吧。"), (0, 0, "世界树的叶子，沙沙地响呢。"), (1, 1, "来看看新菜单。"),
        (2, 2, "这个价格很划算。"), (0, 2, "果然是这个味道。"), (0, 0, "在这里吃东西，心情真好。"),
        (0, 1, "朋友推荐我来的。"), (1, 2, "买一份当伴手礼。"), (2, 1, "好久没来了。"),
        (0, 0, "先从这家尝起。"), (0, 2, "吃了就有精神了。"), (1, 0, "路过就顺便来看看。"),
        (2, 0, "主厨的手艺真好。"), (0, 1, "闻到香味就过来了。"), (0, 2, "明天还要来。"),
        (0, 0, "市场的气氛真好。"), (1, 1, "顺路犒劳一下自己。"), (2, 2, "这个要打包。"),
        (0, 0, "听说这里以前很热闹呢。"), (0, 1, "有什么推荐的吗？"), (0, 2, "满足了。"),
        (1, 0, "跟伙伴一起来的。"), (2, 0, "这个市场让人安心。")],
    3: [(0, 0, "年纪大了，也还是爱逛市场啊。"), (0, 1, "慢慢走，慢慢看。"), (0, 2, "好吃，好吃。"),
        (1, 0, "让我想起年轻的时候。"), (2, 0, "世界树还是这么高大啊。"), (0, 1, "给孙子买点好吃的。"),
        (0, 2, "年轻人的手艺真了不起。"), (0, 0, "世界树下，坐着真舒服。"), (1, 1, "老地方，新味道。"),
        (2, 2, "分量刚刚好。"), (0, 0, "市场还开着，真好。"), (0, 2, "谢谢你啊，孩子。"),
        (0, 1, "散步散到这里来了。"), (1, 2, "给老伴带一份。"), (2, 2, "嗯，这个不错。"),
        (0, 0, "小时候，这里也有过几家店呢。"), (0, 2, "活到这把年纪，还能吃到新味道。"),
        (1, 0, "慢慢来，不着急。"), (2, 0, "多亏了你们啊。"), (0, 0, "世界树保佑。")],
}
# A visitor's lines at one shop, by kind (child, adult, elder): (timing, message). A purchase line
# (timing 2) names the shop's everyday food word, never a dish: whatever was bought is on the menu.
SHOP_POOLS = {
    1: [(1, "我想吃{food}！"), (2, "这里的{food}好好吃！"), (1, "{chef}，你好！"), (2, "还想再吃一份！"),
        (1, "{shop}飘来的香味，老远就闻到了！"), (2, "我最喜欢{shop}了！"), (1, "妈妈说可以来{shop}！"),
        (2, "明天还要来{shop}！")],
    2: [(1, "来买{menu}了。"), (2, "这家的{food}真好吃。"), (1, "听说{shop}有新菜单。"), (2, "{chef}的手艺真好。"),
        (1, "{shop}飘来的香味，隔着老远就闻到了。"), (2, "今天的{food}也很棒。"), (1, "{shop}今天也开着呢。"),
        (2, "下次带朋友来{shop}。"), (1, "看看{chef}今天做了什么。"), (2, "{shop}，就是这个味道啊。"),
        (1, "今天就在{shop}吃吧。"), (2, "忍不住又买了一份。"), (1, "朋友推荐了{shop}。"),
        (2, "吃了{food}，干活也有劲了。"), (1, "{chef}，今天推荐什么？"), (2, "下次带家里人一起来吧。")],
    3: [(1, "来看看{chef}。"), (2, "这{food}，味道刚刚好啊。"), (1, "{shop}做的{menu}，我这把老骨头也爱吃啊。"),
        (2, "{food}好吃，好吃。"), (1, "慢慢走到{shop}来了。"), (2, "让我想起年轻时去{area}的事啊。"),
        (2, "{chef}的心意，吃得出来啊。")],
}


def visitor_talk_table():
    titles = ["ID", "お店", "", "性別", "", "種類", "", "タイミング", "", ""]
    kind_names = {1: "孩子", 2: "大人", 3: "老人"}
    gender_names = {0: "男女", 1: "男", 2: "女"}
    timing_names = {0: "任意时刻", 1: "来店时", 2: "购入时"}
    out = []
    nid = 0
    for kind in (1, 2, 3):
        lines = []
        for (g, t, msg) in GENERIC[kind]:
            lines.append((g, 0, t, msg))
        for shop in range(1, 7):
            for j, (t, msg) in enumerate(SHOP_POOLS[kind]):
                g = (j + shop) % 3
                text = msg.format(food=FOOD_WORDS[shop]["everyday"], menu=FOOD_WORDS[shop]["menu"],
                                  chef=chef_name(shop),
                                  shop=shop_name(shop), area=area_name(shop))
                lines.append((g, shop, t, text))
        for (g, shop, t, msg) in lines:
            nid += 1
            out.append([nid, kind_names[kind], kind, gender_names[g], g,
                        "无" if shop == 0 else category_text(shop), shop, timing_names[t], t, msg])
    return titles, out


# Dungeon talks: per chef, five remarks to talk about later (kind 1), seven on chef points found
# (kind 2) and three on a golden egg (kind 3); the lines are the scripts 1 to 90 in
# scripts/dungeon.txt.
DUNGEON_TALK_KINDS = (1,) * 5 + (2,) * 7 + (3,) * 3


def dungeon_talk_rows():
    """Returns (event number, shop, kind) per dungeon talk."""
    out = []
    for shop in range(1, 7):
        for kind in DUNGEON_TALK_KINDS:
            out.append((len(out) + 1, shop, kind))
    return out


def dungeon_talk_table():
    titles = ["ID", "お店", "", "種類", "", "イベントNo"]
    kinds = {1: "会话的材料", 2: "CP", 3: "鸡蛋"}
    return titles, [[i, shop_name(s), s, kinds[k], k, i] for (i, s, k) in dungeon_talk_rows()]
