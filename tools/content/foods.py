"""Dish table: recipes from world.py, numbers from the economy curve below."""
from world import (FOODS, RAINBOWS, BASIC_STUFF, TASTES, TASTE_ORDER, TASTE_DISPLAY,
                   stuff_rank, neo_by_id, category_text)

# Base sale price of a dish that unlocks at rank r (index r). Each rank's market
# target needs a few hundred sales at the prices of that rank.
PRICE_BY_RANK = [0, 50, 80, 130, 200, 300, 450, 650, 900, 1200, 1500, 1900]
BASE_FACTOR = [0, 1.0, 1.12, 1.25, 1.4]

# The tasting line: the chef tastes her new dish and says so in her own voice (VOICE in talks.py),
# first how it tastes (by the dish's first taste, the words true to what her shop makes), then a word
# on the dish by name. Dishes developed one after another never share a sentence: each taste's lines
# and each chef's remarks take turns.
TASTING = {
    1: {"甜": ["甜甜的味道，在嘴里慢慢化开～", "软软的，甜甜的，好幸福～", "一口咬下去，心都变软了～",
               "香甜的味道，让人想再吃一个～"],
        "浓": ["香浓的味道，一口就满足了～", "越嚼越香，好扎实的味道～"],
        "清": ["清清爽爽的，像平原的风～", "好清爽～吃多少都不腻～", "清爽里带着鲜味，好好吃～"],
        "果": ["果香一下子散开了～", "酸酸的果香，好提神～"],
        "辣": ["辣辣的，身体都暖起来了～", "有一点辣，可是停不下来～"],
        "苦": ["微微的苦，后面是甜甜的香～"]},
    2: {"甜": ["甜甜的，整个人都要飘起来了☆", "这份甜，是幸福的味道☆", "好甜好温柔，忍不住想笑☆",
               "一口下去，甜到心里去了☆"],
        "果": ["酸酸甜甜，果香好清新☆", "水果的香味，一口就散开了☆"],
        "清": ["清清凉凉的，好爽口☆", "酸酸的香气，好提神☆"],
        "苦": ["微苦的抹茶，配奶油刚刚好☆"],
        "浓": ["浓浓的芝士香，好醇厚☆"]},
    3: {"浓": ["肉汁满满，香得不得了！", "好扎实的味道！吃完浑身是劲！", "浓浓的香味，一口接一口！",
               "咬一口，肉香全冒出来了！"],
        "辣": ["好辣！可是停不下来！", "辣得过瘾！身体都烧起来了！"],
        "甜": ["甜甜的酱汁，和肉好搭！", "甜香里裹着肉香！"],
        "清": ["清爽！偶尔吃清淡的也不错！", "好清爽，一点都不腻！"],
        "果": ["果香配肉，意外地合拍！"]},
    4: {"清": ["清淡的鲜味，是大海本来的味道的说。", "干干净净的味道，像早上的海风的说。",
               "清清爽爽，吃多少都不会腻的说。"],
        "浓": ["香浓的鲜味，满嘴都是的说。", "又香又浓，本魔王忍不住又吃了一口的说。",
               "浓浓的香气里，是海的鲜味的说。"],
        "辣": ["辣得本魔王冒汗了的说。", "辣味之后，是鱼的鲜甜的说。"],
        "甜": ["甜甜的酱汁，渗进鱼肉里了的说。", "甜中带咸，配饭正好的说。"],
        "果": ["酸酸甜甜，虾也变得更弹了的说。"]},
    5: {"浓": ["香喷喷的，米粒都吸饱了味道呢。", "好浓的香味，一口接一口呢。", "香味一下子冒出来了呢。",
               "味道浓浓的，一碗饭都不够呢。"],
        "清": ["清清爽爽的，好舒服呢。", "干净的味道，米的甜味都出来了呢。", "清香扑鼻，吃多少都不腻呢。"],
        "辣": ["好辣！额头都冒汗了呢。", "辣辣的，身体热起来了呢。"],
        "甜": ["米饭甜甜的，好幸福呢。", "甜甜的香味，让人安心呢。"],
        "苦": ["微微的苦，是大人的味道呢。"]},
    6: {"甜": ["甜味，刚刚好。", "温和的甜。配茶正好。", "甜而不腻。", "淡淡的甜。很温柔。"],
        "苦": ["微苦。然后回甘。", "茶的苦，留在舌尖。"],
        "果": ["果香。很清新。", "果子的甜，很干净。"],
        "浓": ["咸甜交织，很有味道。"],
        "清": ["清凉。像山里的水。", "很清爽。"]},
}
TASTING_REMARKS = {
    1: ["{dish}，做成啦～", "{dish}，明天就摆出去吧～", "{dish}，客人会喜欢吧～"],
    2: ["{dish}，完成☆", "{dish}，要摆在最前面☆", "{dish}，一定会大受欢迎☆"],
    3: ["{dish}，成了！", "{dish}，今天就上菜单！", "{dish}，我有信心！"],
    4: ["{dish}，完成了的说。", "{dish}，本魔王很满意的说。", "{dish}，可以端上桌了的说。"],
    5: ["{dish}，做好了呢。", "{dish}，三叶很满意呢。", "{dish}，客人会喜欢的呢。"],
    6: ["{dish}，成了。", "{dish}，可以端出去了。", "{dish}，不错。"],
}

# Recipe hints that the base and ingredients alone would word wrongly (a tempura is not white fish
# served with horse mackerel).
HINTS = {
    "竹荚鱼天妇罗": "像炸白肉鱼一样裹上面衣，炸竹荚鱼。",
    "蒲烧鳗鱼": "用烤青花鱼的火候，给鳗鱼刷上酱油烤。",
    "火焰鸡腿排": "像煎鸡腿肉一样，把火焰鸡腿煎成鸡排。",
    "岩牛肉烤串": "像烤牛里脊一样，把岩牛肉串起来烤。",
    "大虾天妇罗": "像炸鲜虾一样裹上面衣，炸一整只大虾。",
    "魔王金枪鱼刺身": "照切金枪鱼大腹的刀法，切魔王金枪鱼。",
    "月光稻穗饭团": "用煮湿原新米的火候，煮月光稻穗。",
    "葛粉水馒头": "像做葛饼一样调好葛粉，做成透明的水滴。",
    "樱鲷刺身": "照切白肉鱼的刀法，切樱鲷。",
    "金箔樱鲷": "用白肉鱼的做法料理整条樱鲷，再点缀金箔。",
    "火鸟烤串": "像烤鸡腿肉一样，把火鸟肉串起来烤。",
    "金箔岩牛排": "像煎牛里脊一样煎岩牛肉，再点缀金箔。",
}

# Tasting lines for dishes that their taste's stock lines would describe wrongly (a soy dumpling is
# not just sweet). The dish still takes its turn, so the dishes after it keep their lines.
TASTING_OWN = {
    "蛤蜊巧达面包碗": "浓浓的蛤蜊汤，连面包碗都好好吃～",
    "巧克力可颂": "先是甜甜的，然后微微苦，大人的味道～",
    "紫苏猪肉卷": "紫苏一卷，五花肉也清爽了！",
    "松茸土瓶蒸": "松茸的香气，全在汤里的说。",
    "酱油团子": "甜里带咸。酱油烤得很香。",
    # The rich breads and the sweet wagashi would open on the same sentence.
    "土豆法棍三明治": "土豆泥满满的，一个就吃饱了～",
    "奶油土豆面包": "热乎乎的奶油馅，暖到心里了～",
    "岩盐黄油卷": "咸咸的岩盐，让黄油更香了～",
    "酱油香菇面包": "酱油的香，配香菇刚刚好～",
    "核桃面包": "核桃碎越嚼越香～",
    "三色团子": "一口一个颜色，味道也不一样。",
    "大福": "糯米皮很软。豆馅刚好。",
    "黑糖葛饼": "黑糖蜜的香，在舌尖停了很久。",
    "鲜奶油铜锣烧": "豆馅和奶油，意外地合得来。",
    "星屑葛饼": "星屑在嘴里，慢慢化开。",
}


RAINBOW_UNLOCK_RANK = 100


def r10(x):
    return int(round(x / 10.0)) * 10


def build_foods():
    srank = stuff_rank()
    neo = neo_by_id()
    basics = {b[0]: b for b in BASIC_STUFF}
    rows = []
    for shop in range(1, 7):
        name, text, tasting = RAINBOWS[shop]
        base = (shop - 1) * 4 + 1
        # Unlock rank 100 lies above the rank cap (99): no rank ever makes a rainbow dish
        # developable in the book; only the lucky chance of a failed development cooks one.
        rows.append(dict(id=shop, no=999, rarity=5, name=name, shop=shop, tastes=[], bits=64,
                         base=base, a=0, b=0, price=0, pop=100, mp=12, rank=RAINBOW_UNLOCK_RANK, cost=0,
                         quota=1, bonus=10,
                         hint="只有世界树眷顾的时候才做得出来。",
                         text=text,
                         tasting=tasting,
                         design=[]))
    for shop in range(1, 7):
        said = {}   # taste -> how many of the shop's dishes opened their tasting line with it
        dishes = []
        for idx, (name, bidx, a, b, tastes, text) in enumerate(FOODS[shop]):
            base = (shop - 1) * 4 + bidx
            cond = basics[base][4]
            unlock = max(shop, srank[a], srank[b] if b else 0)
            dishes.append((unlock, cond, idx, name, base, bidx, a, b, tastes, text))
        dishes.sort()
        if len(dishes) != 30:
            raise ValueError("shop %d has %d dishes" % (shop, len(dishes)))
        for n, (unlock, cond, _, name, base, bidx, a, b, tastes, text) in enumerate(dishes):
            fid = shop * 100 + n + 1
            no = (shop - 1) * 30 + n + 1
            ra = neo[a][2]
            rb = neo[b][2] if b else 0
            score = (unlock - 1) * 0.3 + (bidx - 1) * 0.6 + (max(ra, rb) - 1) * 0.4
            rarity = max(1, min(5, 1 + int(score)))
            two = 1.2 if b else 1.0
            price = r10(PRICE_BY_RANK[unlock] * BASE_FACTOR[bidx] * two)
            bits = 0
            for t in tastes:
                bits |= TASTES[t]
            a_name = neo[a][3]
            b_name = neo[b][3] if b else ""
            base_name = basics[base][1]
            if name in HINTS:
                hint = HINTS[name]
            elif b:
                hint = "用%s，配上%s和%s。" % (base_name, a_name, b_name)
            else:
                hint = "用%s，配上%s。" % (base_name, a_name)
            first = tastes[0]
            lines = TASTING[shop][first]
            remarks = TASTING_REMARKS[shop]
            taste_line = TASTING_OWN.get(name, lines[said.get(first, 0) % len(lines)])
            tasting = "%s<br>%s" % (taste_line, remarks[n % len(remarks)].format(dish=name))
            said[first] = said.get(first, 0) + 1
            taste_names = [TASTE_DISPLAY[t] for t in tastes]
            rows.append(dict(id=fid, no=no, rarity=rarity, name=name, shop=shop,
                             tastes=taste_names, bits=bits, base=base, base_name=base_name,
                             a=a, a_name=a_name, b=b, b_name=b_name, price=price,
                             pop=10 * rarity + (unlock * 3), mp=1 + rarity // 2, rank=unlock,
                             cost=30 + 20 * rarity, quota=rarity + 1, bonus=1 + rarity // 2,
                             hint=hint, text=text, tasting=tasting,
                             design=["1", cond, ra, rb, cond + ra + rb, srank[a],
                                     srank[b] if b else 0, unlock, unlock, price, 0, 100,
                                     PRICE_BY_RANK[unlock]]))
    return rows


FOOD_TITLES = ["ID", "No.", "レア度", "名前", "種類", "", "味1", "味2", "", "ベース", "",
               "食材1", "", "食材2", "", "売値", "人気", "MP", "解放ランク", "解放コスト",
               "ノルマ", "ボーナス値", "ヒント", "テキスト", "試食テキスト", "表情", "Bレア",
               "Nレア1", "Nレア2", "レア計", "RANK1", "RANK2", "厳密MAX", "簡易MAX", "客単価",
               "原価", "利益率", "価格ベース"]


def food_rows(foods):
    out = []
    for f in foods:
        tastes = f["tastes"] + ["", ""]
        design = f["design"] if f["design"] else ["2"] + [""] * 12
        out.append([f["id"], f["no"], f["rarity"], f["name"], category_text(f["shop"]), f["shop"],
                    tastes[0], tastes[1], f["bits"], f.get("base_name", ""), f["base"],
                    f.get("a_name", ""), f["a"] if f["a"] else "", f.get("b_name", ""), f["b"],
                    f["price"], f["pop"], f["mp"], f["rank"], f["cost"], f["quota"], f["bonus"],
                    f["hint"], f["text"], f["tasting"]] + design)
    return out
