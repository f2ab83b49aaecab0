"""Small and medium master tables: ingredients, characters, dungeons, orders, missions,
achievements, story, visitors and upgrades."""
from world import (CHEFS, DUNGEONS, NEO_STUFF, NEO_FILE_ORDER, BASIC_STUFF, CATEGORY_NAMES,
                   FOOD_WORDS, chef_name, category_text, area_name)


def basic_stuff():
    titles = ["ID", "名前", "種類", "", "価格", "条件", "テキスト"]
    rows = [[i, n, category_text(s), s, p, c, t] for (i, n, s, p, c, t) in BASIC_STUFF]
    return titles, rows


def neo_stuff():
    titles = ["ID", "No.", "レア度", "名前", "食材分類", "", "出現ダンジョン", "", "重み",
              "テキスト", "入手可能ランク"]
    rows = []
    no = 0
    for d in NEO_FILE_ORDER:
        dn = [x for x in DUNGEONS if x[0] == d][0]
        for (i, rarity, name, cat, text) in NEO_STUFF[d]:
            no += 1
            rows.append([i, no, rarity, name, CATEGORY_NAMES[cat], cat, dn[1], d, 10, text, dn[6]])
    return titles, rows


def main_character():
    titles = ["ID", "No.", "名前", "店名", "種類", "", "ダンジョンNo", "ダンジョン名", "出現ランク"]
    rows = [[c[0], c[0], c[1], c[2], c[3], c[0], c[0], c[4], c[0]] for c in CHEFS]
    return titles, rows


def dungeon():
    titles = ["ID", "名前", "種類", "", "レベル", "スタミナ", "お金", "解放ランク"]
    rows = [[i, n, "迷宫%d" % k, k, lv, st, m, r] for (i, n, k, lv, st, m, r) in DUNGEONS]
    return titles, rows


# The punyons of each dungeon kind, in the book's order: the common one, the crowned one (rare: it
# carries several of an ingredient) and the starred one (the bonus: a pile of the one the player
# holds least of). What a punyon carries is drawn from the area's ingredients whatever its kind, so
# no text promises one by name. Each text is one or two lines of the book's cell, 20 full-width
# characters at most (the lint lays them out in the cell).
PUNYONS = [
    ("面团噗哟哟", "平原上最常见的噗哟哟。<br>圆滚滚的，像刚揉好的面团。"),
    ("蜜罐噗哟哟", "戴着小王冠，身上甜甜的。<br>常把食材一次抱来好几份。"),
    ("幸运噗哟哟", "额头上有颗星星，很少露面。<br>你缺什么食材，它就搬来一大堆。"),
    ("草莓噗哟哟", "森林里最常见的噗哟哟。<br>偷吃了草莓，身体就会变成粉红色。"),
    ("枫糖噗哟哟", "戴着小王冠，闻起来像枫糖浆。<br>一来就抱着好几份食材。"),
    ("星光噗哟哟", "额头上的星星，在树荫下也会发亮。<br>缺的食材，它整筐整筐地送来。"),
    ("岩石噗哟哟", "峡谷里最常见的噗哟哟。<br>太热的时候，会瘫在石头上不动。"),
    ("辣椒噗哟哟", "戴着小王冠，吃辣椒也面不改色。<br>力气大，一次能扛来好几份食材。"),
    ("熔岩噗哟哟", "额头上有颗星星，从熔岩边滚来。<br>缺的食材，它热乎乎地搬来一大堆。"),
    ("贝壳噗哟哟", "海滩上最常见的噗哟哟。<br>最喜欢在沙子里挖蛤蜊。"),
    ("海带噗哟哟", "戴着小王冠，头上总挂着海带。<br>退潮时会一次抱来好几份食材。"),
    ("浪花噗哟哟", "额头上有颗星星，乘着浪花出现。<br>缺的食材，它从海里捞来一大堆。"),
    ("莲叶噗哟哟", "湿原上最常见的噗哟哟。<br>下雨天，会顶着莲叶走来走去。"),
    ("香菇噗哟哟", "戴着小王冠，躲在雾里不出声。<br>会突然抱着好几份食材冒出来。"),
    ("月光噗哟哟", "额头上有颗星星，像月光一样安静。<br>缺的食材，它悄悄地搬来一大堆。"),
    ("团子噗哟哟", "山上最常见的噗哟哟，爱吃甜的。<br>闻到点心的香味，就抱着食材跑来。"),
    ("抹茶噗哟哟", "戴着小王冠，身上有淡淡的茶香。<br>会把食材一次抱来好几份。"),
    ("星屑噗哟哟", "额头上有颗星星，住在最高的山顶。<br>缺的食材，它一口气搬来一大堆。"),
]


def punyon():
    titles = ["ID", "No.", "名前", "ダンジョン", "", "テキスト"]
    rows = []
    for i, (name, text) in enumerate(PUNYONS, start=1):
        k = (i - 1) // 3 + 1
        rows.append([i, i, name, "迷宫%d" % k, k, text])
    return titles, rows


# Orders: the wishes of the bread car's customers. The order list and the order window show them beside
# 尤卡丽's figure, so she tells each in her own voice: the murmur passes on what a customer asked, the
# replies what the customer said of the dish served. (murmur, success reply, failure reply); a failure
# reply holds for every wrong dish, even one close to the answer. The answer is fixed for 11-14 only.
ORDER_TEXTS = [
    ("常来的老奶奶说，<br>明天的早餐，想吃点软软的～",
     "老奶奶说，就是这个味道～<br>谢谢你～", "老奶奶说，好像不太对呢～"),
    ("散步回来的老爷爷说，肚子饿了～<br>想要能边走边吃的东西～",
     "老爷爷说，刚好可以边走边吃～", "老爷爷说，想要的不是这个呢～"),
    ("农夫大叔说，他家孩子<br>想吃刷了蜂蜜的小面包～",
     "大叔说，孩子一定会很高兴～", "大叔说，孩子想要的不是这个呢～"),
    ("卖花的姑娘说，想找一天<br>去平原野餐～<br>午餐要有满满的平原味道～",
     "她说，野餐就带它了～", "她说，野餐的话，<br>想要再有平原味道一点的～"),
    ("木匠大叔说，工作好累～<br>想要能打起精神的东西～",
     "大叔说，精神一下子就来了～", "大叔说，还差一点精神呢～"),
    ("有个小妹妹说，<br>等奶奶过生日的时候～<br>想送奶奶清清爽爽的面包～",
     "小妹妹说，奶奶一定会很开心～", "小妹妹说，<br>奶奶可能会吃不惯这个～"),
    ("邮差先生说，下雨天送信～<br>最想吃点暖和的～",
     "邮差先生说，身体暖起来了～", "邮差先生说，还是有点冷呢～"),
    ("村长说，等森林那边的朋友来了～<br>想请朋友吃点甜甜的、特别的～",
     "村长说，朋友一定会赞不绝口～", "村长说，朋友可能不太感兴趣～"),
    ("女仆小姐说，主人家<br>要开个小小的茶会～<br>想要能配红茶的、酸酸甜甜的～",
     "女仆小姐说，茶会一定很成功～", "女仆小姐说，和茶好像不太搭～"),
    ("背书包的男孩说，明天要考试了～<br>今晚要熬夜，<br>想吃点辣辣的赶走瞌睡～",
     "男孩说，感觉能考满分了～", "男孩说，还是好困呢～"),
    ("老园丁说，难得不用干活的早上，<br>想要一份又甜又香的早餐～",
     "老园丁说，这就是悠闲早上的幸福～<br>外面脆里面软，太棒了～",
     "老园丁说，早餐的话，<br>还想要更甜更香一点的～"),
    ("戴草帽的小姑娘问～<br>森林里捡来的栗子，<br>能做成面包吗～？",
     "小姑娘说，真的是栗子的味道～<br>香香甜甜的～", "小姑娘说，<br>这里面好像没有栗子呢～"),
    ("调皮的男孩说，想要咬下去<br>会溢出香香奶油的那种面包～",
     "男孩说，奶油满满的～<br>就是想要这个～", "男孩说，奶油……还不够满呢～"),
    ("骑士先生要去峡谷冒险了～<br>说需要有肉的午餐～",
     "骑士先生说，有肉就有力气～<br>精神十足地出发了哦～", "骑士先生说，这个好像<br>不够带去冒险呢～"),
    ("卖杂货的货郎说，<br>最近总是睡不好～",
     "货郎说，今晚能睡个好觉了～", "货郎说，好像还是睡不着呢～"),
    ("面包师学徒说，等他出师那天～<br>想给一直照顾他的师傅<br>送点像样的谢礼～",
     "学徒说，心意一定能传达到～", "学徒说，谢礼的话好像还差一点～"),
    ("有客人说，哪天这里有了<br>卷着肉桂的面包～<br>一定要告诉他～",
     "客人说，就是这个～<br>肉桂香香的～", "客人说，这个没有肉桂呢～"),
]
# What the order list and the order window show above each murmur: the asker's situation.
# The talk of each chef, 1 to 6, whose end earns an achievement.
ACHIEVEMENT_TALKS = (229, 328, 429, 531, 629, 731)

ORDER_TITLES = ["软软的早餐", "散步的点心", "孩子的心愿", "平原野餐", "加油的面包", "奶奶的生日",
                "雨天的温暖", "远方的朋友", "小小茶会", "考试前夜", "悠闲的早餐", "捡来的栗子",
                "满满的奶油", "冒险的午餐", "睡不着的夜晚", "一份谢礼", "肉桂的香味"]
ORDER_PRECEDING = [0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6]
# The bread dish each order wants, fitting its murmur: soft, eaten walking, sweet for a child, the
# plain's picnic lunch, a pick-me-up, something fresh for grandmother, something warm, something sweet
# for a forest friend, jam for tea, something hot to keep awake, then 11-14 as given, sleep, a
# thank-you gift and the rolled cinnamon bread. Orders open by the chain alone, an hour after the order
# before: an order n steps down the chain wants a dish the market can make by rank n (the first two
# rank 1), so it can be served when it comes in; the two that want a late dish (16, 17) tell a wish
# for a day to come, not a need of today.
ORDER_ANSWERS = [101, 104, 103, 108, 107, 105, 109, 110, 102, 115, 111, 112, 113, 114, 106, 130, 126]


def order(foods):
    titles = ["ID", "お店", "", "キャラID", "前提条件", "タイトル", "つぶやき本文", "正解", "正解ID",
              "正解メッセージ", "失敗メッセージ"]
    names = {f["id"]: f["name"] for f in foods}
    rows = []
    for i in range(1, 18):
        murmur, ok, ng = ORDER_TEXTS[i - 1]
        answer_id = ORDER_ANSWERS[i - 1]
        answer = names[answer_id]
        rows.append([i, category_text(1), 1, 1, ORDER_PRECEDING[i - 1], ORDER_TITLES[i - 1], murmur,
                     answer, answer_id, ok, ng])
    return titles, rows


MISSION_TYPES = {1: "店内料理开法数", 2: "店内贩卖窗开放", 3: "店内用餐回数", 4: "店内新进货回数"}
MISSION_LADDER = [(1, v) for v in (3, 5, 10, 15, 20, 25, 30)] + [(2, v) for v in (4, 5, 6)] + \
                 [(3, v) for v in (10, 30, 80, 140, 200)] + [(4, v) for v in (5, 25, 50, 100)]


def mission():
    titles = ["ID", "条件", "", "キャラ名", "", "条件値", "説明"]
    rows = []
    for c in range(1, 7):
        name = chef_name(c)
        for n, (t, v) in enumerate(MISSION_LADDER):
            if t == 1:
                text = "%s的店<br>开发%d种新料理" % (name, v)
            elif t == 2:
                text = "%s的店<br>开放%d个售卖位" % (name, v)
            elif t == 3:
                text = "%s的店<br>吃料理%d次" % (name, v)
            else:
                text = "和%s<br>一起进货%d次" % (name, v)
            rows.append([19 * (c - 1) + n + 1, MISSION_TYPES[t], t, name, c, v, text])
    return titles, rows


ACH_TYPE_NAMES = {1: "故事", 3: "品尝料理数", 4: "购入气球", 5: "气球完成", 6: "朱莉任务达成数",
                  7: "料理图鉴", 8: "主厨的私人料理图鉴", 9: "新食材图鉴", 10: "奖励获得数",
                  11: "进货次数", 12: "主厨的进货次数", 13: "进货事件触发次数", 14: "来客数",
                  15: "总营业额", 16: "主厨的营业额", 17: "料理贩卖数", 18: "店铺目标达成数",
                  19: "FEVER次数", 20: "谈话事件", 21: "会话完成", 22: "主厨亲密度", 23: "虹色料理",
                  24: "事件完成", 25: "气球轻飘飘"}
BALLOONS = ["来客速度", "食材获得数", "迷宫探索费用", "菜单复活速度", "FEVER时间", "体力恢复速度"]

# The chapters an achievement marks, each named for what happens in it.
STORY_ACHIEVEMENTS = {1: "市场的新面孔", 4: "希望的萌芽", 7: "不速之客", 10: "记忆的碎片", 14: "丰收的喜悦",
                      16: "三颗希望", 18: "远方来的旅人", 21: "萤火下的夜祭", 22: "风雨欲来",
                      25: "守住的果实", 28: "归来的光", 38: "世界树的守护者"}


def achievement(story_titles):
    titles = ["ID", "項目名", "ランク", "表示", "条件", "", "条件値1", "条件値2", "説明"]
    a = []  # (title, rank, type, v1, v2, description)
    story_ranks = {1: 1, 4: 1, 7: 1, 10: 2, 14: 2, 16: 2, 18: 3, 21: 3, 22: 3, 25: 3, 28: 3, 38: 4}
    for ch, rk in story_ranks.items():
        desc = "来到了世界树的市场" if ch == 1 else "看完了故事「%s」" % story_titles[ch]
        if ch == 38:
            desc = "看到了故事的结局"
        a.append((STORY_ACHIEVEMENTS[ch], rk, 1, ch, 0, desc))
    for v, rk, t in ((10, 1, "小小美食家"), (100, 2, "美食家"), (500, 3, "大胃王")):
        a.append((t, rk, 3, v, 0, "累计吃料理%d次" % v))
    for b in range(1, 7):
        a.append(("%s气球" % BALLOONS[b - 1], 1, 4, b, 1,
                  "购买了「%s」气球" % BALLOONS[b - 1]))
    a.append(("气球收藏家", 4, 5, 6, 0, "买齐了6种气球"))
    for v, rk, t in ((1, 1, "朱莉的帮手"), (5, 2, "朱莉的伙伴"), (10, 3, "朱莉的好友"),
                     (17, 4, "朱莉的知己")):
        a.append((t, rk, 6, v, 0, "完成了%d个朱莉的任务" % v))
    for v, rk, t in ((10, 1, "料理图鉴入门"), (50, 2, "料理收藏家"), (100, 3, "料理博士"),
                     (180, 4, "料理图鉴完成")):
        a.append((t, rk, 7, v, 0, "料理图鉴收集了%d种料理" % v))
    # Every per-chef row shows its title and text from the first day, before most chefs have come:
    # they name the shop by what it sells ("烤肉店"), never the chef or the shop's own name.
    for c in range(1, 7):
        a.append(("%s大全" % FOOD_WORDS[c]["collection"], 3, 8, c, 30,
                  "收齐了%s店的全部料理" % FOOD_WORDS[c]["menu"]))
    for v, rk, t in ((10, 1, "食材入门"), (30, 2, "食材收藏家"), (60, 3, "食材博士")):
        a.append((t, rk, 9, v, 0, "收集了%d种新食材" % v))
    a.append(("吃饱饱", 3, 10, 30, 0, "获得了30次满腹奖励"))
    a.append(("进货新手", 1, 11, 10, 0, "累计10次进货"))
    a.append(("进货达人", 2, 11, 100, 0, "累计100次进货"))
    a.append(("进货之王", 3, 11, 1000, 0, "累计1,000次进货"))
    for c in range(1, 7):
        a.append(("%s店的进货伙伴" % FOOD_WORDS[c]["menu"], 2, 12, c, 30,
                  "跟%s店的主厨一起进货30次" % FOOD_WORDS[c]["menu"]))
    for c in range(1, 7):
        a.append(("%s店的惊喜" % FOOD_WORDS[c]["menu"], 2, 13, c, 5,
                  "跟%s店的主厨进货时遇到5次进货事件" % FOOD_WORDS[c]["menu"]))
    for v, rk, t in ((100, 1, "小有名气"), (1000, 2, "远近闻名"), (10000, 3, "门庭若市"),
                     (100000, 4, "万人空巷")):
        a.append((t, rk, 14, v, 0, "累计来客%s人" % format(v, ",")))
    for v, rk, t in ((500000, 2, "小本生意"), (1500000, 3, "生意兴隆"), (3000000, 3, "日进斗金"),
                     (10000000, 4, "富甲一方")):
        a.append((t, rk, 15, v, 0, "总营业额达到%sG" % format(v, ",")))
    for c in range(1, 7):
        a.append(("百万%s店" % FOOD_WORDS[c]["menu"], 3, 16, c, 1000000,
                  "%s店的营业额达到1,000,000G" % FOOD_WORDS[c]["menu"]))
    for v, rk, t in ((100, 1, "第一百份"), (1000, 2, "千份料理"), (10000, 3, "万份料理"),
                     (50000, 4, "料理传说")):
        a.append((t, rk, 17, v, 0, "累计卖出料理%s份" % format(v, ",")))
    for v, rk, t in ((1, 1, "目标达成！"), (30, 2, "目标达人"), (100, 3, "目标大师")):
        a.append((t, rk, 18, v, 0, "达成了%d次店铺目标" % v))
    for v, rk, t in ((1, 1, "第一次FEVER"), (50, 2, "FEVER达人"), (300, 3, "FEVER之王")):
        a.append((t, rk, 19, v, 0, "进入了%d次FEVER" % v))
    # Earned on one fixed talk of each chef (the game's data fixes which); each bears that talk's title.
    from talks import talk_rows
    talk_titles = {row[0]: row[2] for row in talk_rows()}
    for c, tid in zip(range(1, 7), ACHIEVEMENT_TALKS):
        a.append(("%s店·%s" % (FOOD_WORDS[c]["menu"], talk_titles[tid]), 2, 20, tid, 0,
                  "听完了%s店主厨的话题「%s」" % (FOOD_WORDS[c]["menu"], talk_titles[tid])))
    for c in range(1, 7):
        a.append(("%s店通" % FOOD_WORDS[c]["menu"], 3, 21, c, 0, "完成了%s店主厨的所有对话" % FOOD_WORDS[c]["menu"]))
    a.append(("话题之王", 4, 21, 0, 0, "完成了所有对话"))
    for c in range(1, 7):
        a.append(("%s店主厨的挚友" % FOOD_WORDS[c]["menu"], 3, 22, c, 10,
                  "%s店主厨的亲密度达到10" % FOOD_WORDS[c]["menu"]))
    a.append(("七色的奇迹", 2, 23, 1, 0, "做出了彩虹料理"))
    a.append(("难忘的回忆", 3, 24, 1, 0, "看完了所有的故事和尾声"))
    a.append(("轻飘飘～", 1, 25, 1, 0, "把所有的气球都放飞到了天空"))
    display2 = {3, 5, 6, 7, 8, 10, 11, 12, 14, 15, 17, 18, 19}
    rows = []
    for i, (title, rk, t, v1, v2, desc) in enumerate(a, start=1):
        disp = 3 if t == 25 else (2 if t in display2 else 1)
        rows.append([i, title, rk, disp, ACH_TYPE_NAMES[t], t, v1, v2] + desc.split(","))
    return titles, rows


# (rank, title, share, stamina)
STORY = [
    (0, "开始游戏", "0.0", 0),
    (1, "朱莉和世界树的市场", "0.1", 5),
    (2, "芬涅尔来了", "0.0", 0),
    (2, "朱莉和希望的果实（一）", "0.3", 0),
    (2, "芬涅尔和秘密的果实", "0.8", 5),
    (3, "玛裘拉姆来了", "0.0", 0),
    (3, "轻浮的男人", "0.5", 0),
    (3, "玛裘拉姆和火焰的果实", "0.6", 5),
    (4, "布凯贾尔尼来了", "0.0", 0),
    (4, "朱莉和希望的果实（二）", "0.3", 0),
    (4, "布凯贾尔尼和潮汐的果实", "0.8", 5),
    (5, "三叶来了", "0.0", 0),
    (5, "健壮的人", "0.5", 0),
    (5, "三叶和丰收的果实", "0.6", 5),
    (6, "龙胆来了", "0.0", 0),
    (6, "朱莉和希望的果实（三）", "0.3", 0),
    (6, "龙胆和月光的果实", "0.8", 5),
    (7, "奥利昂的来访", "0.0", 0),
    (7, "深处的进货地点", "0.5", 0),
    (8, "王子大人驾到", "0.0", 0),
    (8, "市场的夜祭", "0.5", 0),
    (9, "萨夫兰的阴谋", "0.0", 0),
    (9, "尤卡丽的决心", "0.5", 0),
    (10, "世界树的低语", "0.0", 0),
    (10, "最后的果实", "0.5", 5),
    (11, "大家的料理", "0.0", 0),
    (11, "朱莉的秘密", "0.3", 0),
    (11, "归来的果实", "0.6", 5),
    (12, "世界树之宴", "0.0", 0),
    # 30 ends on whom the hero calls; the partner window then plays 30 + p for partner p
    # (1-6 the chefs, 7 萨夫兰) and 38 with p as its branch.
    (13, "尾声·想见的人", "0.0", 0),
    (13, "尾声·尤卡丽", "0.0", 0),
    (13, "尾声·芬涅尔", "0.0", 0),
    (13, "尾声·玛裘拉姆", "0.0", 0),
    (13, "尾声·布凯贾尔尼", "0.0", 0),
    (13, "尾声·三叶", "0.0", 0),
    (13, "尾声·龙胆", "0.0", 0),
    (13, "尾声·萨夫兰", "0.0", 0),
    (13, "Ｅｎｄｉｎｇ", "0.0", 0),
]


def story():
    titles = ["ID", "ランク", "タイトル", "イベントNo", "進行割合", "スタミナ増加", "スキップ可"]
    rows = []
    for i, (rk, title, share, st) in enumerate(STORY, start=1):
        skip = 0 if i in (1, 38) else 1
        rows.append([i, rk, title, i + 99, share, st, skip])
    return titles, rows


# Visitors: (name, kind 1 child 2 adult 3 elder, gender 1 male 2 female, shop flags 1-6)
VISITORS = [
    ("小男孩", 1, 1, "111110"), ("小女孩", 1, 2, "110111"), ("调皮的男孩", 1, 1, "101101"),
    ("戴草帽的女孩", 1, 2, "111001"), ("背书包的男孩", 1, 1, "100111"),
    ("农夫", 2, 1, "101010"), ("面包师学徒", 2, 1, "110000"), ("卖花姑娘", 2, 2, "110101"),
    ("冒险者", 2, 1, "001110"), ("女冒险者", 2, 2, "011011"), ("渔夫", 2, 1, "000110"),
    ("采贝的姑娘", 2, 2, "000111"), ("货郎", 2, 1, "111111"), ("吟游诗人", 2, 2, "010100"),
    ("骑士", 2, 1, "101100"), ("魔法师", 2, 2, "011001"), ("厨师学徒", 2, 1, "001010"),
    ("女仆", 2, 2, "110010"), ("木匠", 2, 1, "101011"), ("裁缝", 2, 2, "010111"),
    ("邮差", 2, 1, "100110"), ("学者", 2, 2, "010101"), ("猎人", 2, 1, "001101"),
    ("茶道家", 2, 2, "000011"), ("牧羊女", 2, 2, "100101"), ("老爷爷", 3, 1, "110011"),
    ("茶屋的老主顾", 3, 1, "000001"), ("老奶奶", 3, 2, "110101"), ("村长", 3, 1, "101111"),
    ("退休的船长", 3, 1, "000110"), ("织布的婆婆", 3, 2, "010111"), ("老园丁", 3, 1, "100100"),
    ("占卜婆婆", 3, 2, "011011"), ("云游的僧人", 3, 1, "000111"),
]


def visitor():
    titles = ["ID", "名前", "キャラID", "種類", "", "性別", ""] + [c[5] for c in CHEFS]
    kinds = {1: "孩子", 2: "大人", 3: "老人"}
    genders = {1: "男", 2: "女"}
    rows = []
    for i, (name, k, g, flags) in enumerate(VISITORS, start=1):
        rows.append([i, name, 100 + i, kinds[k], k, genders[g], g] + [int(x) for x in flags])
    return titles, rows


UPGRADES = [
    (1, "来客速度", 30, [1000, 2500, 4500, 7000, 10000, 14000, 19000, 25000, 32000, 40000, 60000,
                      80000, 100000, 120000, 140000, 170000, 210000, 250000, 300000, 350000,
                      400000, 450000, 500000, 550000, 600000, 650000, 700000, 750000, 800000,
                      850000], "让客人来得更快。<br>每升一级，客人到来的间隔都会缩短。"),
    (2, "食材获得数", 30, None, "让噗哟哟带来的食材变多。<br>进货时更容易一次拿到好几个。"),
    (3, "迷宫探索费用", 10, [1500, 3000, 5000, 10000, 15000, 25000, 40000, 60000, 80000, 100000],
     "减少出发进货时花的钱。<br>每升一级便宜5%。"),
    (4, "菜单复活速度", 10, [2000, 4000, 6000, 12000, 20000, 40000, 70000, 100000, 150000, 200000],
     "没摆在售卖位的【定番菜单】，<br>会更快变成卖得快的【复活菜单】。"),
    (5, "FEVER时间", 10, [10000 * i for i in range(1, 11)], "每卖出一份料理，FEVER槽涨得更多。<br>FEVER时间会更早到来。"),
    (6, "体力恢复速度", 10, [20000, 40000, 60000, 80000, 100000, 140000, 180000, 220000, 260000,
                         300000], "吃饱的时候，体力恢复得更快。<br>每升一级，都会再快一些。"),
]
UPGRADES[1] = (2, "食材获得数", 30, UPGRADES[0][3], UPGRADES[1][4])


def upgrade():
    titles = ["ID", "名前", "強化種類", "", "最大レベル", "テキスト"] + \
             ["Lv%d" % i for i in range(1, 31)] + ["計", ""]
    rows = []
    for (i, name, maxlv, costs, text) in UPGRADES:
        cells = [str(c) for c in costs] + [""] * (30 - len(costs))
        rows.append([i, name, name, i, maxlv, text] + cells + [sum(costs), ""])
    return titles, rows
