"""Dish table: recipes from world.py, numbers from the economy curve below."""
from world import (FOODS, RAINBOWS, BASIC_STUFF, TASTES, TASTE_ORDER, TASTE_DISPLAY,
                   stuff_rank, neo_by_id, chef_name, category_text, FOOD_WORD)

# Base sale price of a dish that unlocks at rank r (index r). Each rank's market
# target needs a few hundred sales at the prices of that rank.
PRICE_BY_RANK = [0, 50, 80, 130, 200, 300, 450, 650, 900, 1200, 1500, 1900]
BASE_FACTOR = [0, 1.0, 1.12, 1.25, 1.4]

TASTING = {
    "甜": ["甜甜的味道在嘴里慢慢化开……", "温柔的甜味，让人忍不住微笑。"],
    "辣": ["好辣！但是停不下来！", "辣味之后是满满的香气，身体都热起来了。"],
    "浓": ["浓郁的味道一层又一层……", "满满的鲜味，吃得好满足！"],
    "清": ["清爽的味道，像吹过一阵凉风。", "干净利落的味道，吃多少都不会腻。"],
    "苦": ["微微的苦味之后，是回甘……", "带一点苦的大人味道，好有深度。"],
    "果": ["果香一下子在嘴里散开了！", "酸酸甜甜的，好清新！"],
}

# The tasting line's second half (chef, the shop's food), varied so the book does not read as one template.
PRAISE = ["%s的%s果然名不虚传！", "不愧是%s的%s！", "%s的%s，让人还想再来！"]
# The praise names the whole kind where a shop's word fits only some dishes: 玛裘拉姆 stews and
# 三叶 makes curry and sushi too.
PRAISE_WORD = {**FOOD_WORD, 3: "肉料理", 5: "米饭料理"}


RAINBOW_UNLOCK_RANK = 100


def r10(x):
    return int(round(x / 10.0)) * 10


def build_foods():
    srank = stuff_rank()
    neo = neo_by_id()
    basics = {b[0]: b for b in BASIC_STUFF}
    rows = []
    for shop in range(1, 7):
        name, text = RAINBOWS[shop]
        base = (shop - 1) * 4 + 1
        # Unlock rank 100 lies above the rank cap (99): no rank ever makes a rainbow dish
        # developable in the book; only the lucky chance of a failed development cooks one.
        rows.append(dict(id=shop, no=999, rarity=5, name=name, shop=shop, tastes=[], bits=64,
                         base=base, a=0, b=0, price=0, pop=100, mp=12, rank=RAINBOW_UNLOCK_RANK, cost=0,
                         quota=1, bonus=10,
                         hint="只有世界树眷顾的时候才做得出来。",
                         text=text,
                         tasting="七种颜色一起闪了起来！<br>这就是世界树的祝福……！",
                         design=[]))
    for shop in range(1, 7):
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
            if b:
                hint = "用%s，配上%s和%s。" % (base_name, a_name, b_name)
            else:
                hint = "用%s，配上%s。" % (base_name, a_name)
            first = tastes[0]
            tasting = "%s<br>%s" % (TASTING[first][n % 2],
                                    PRAISE[n % len(PRAISE)] % (chef_name(shop), PRAISE_WORD[shop]))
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
