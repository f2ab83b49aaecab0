/*
 * Answers two questions about a step by its number: which event script it plays, and what its
 * message window says. Both are linear searches through constant tables, which are independent of
 * each other: step 4 has a text and a script, step 16 a text alone, step 5 neither.
 */
#include "common/tutorial/CTutorialText.h"

#include "common/CommonDefines.h"

#include <algorithm>

#include <array>

namespace {

constexpr std::array<std::uint32_t, 18> kStepsWithoutScript = {5,  6,  7,  8,  11, 12, 14, 15, 16,
                                                               18, 19, 28, 29, 30, 31, 33, 34, 35};

struct TextRow
{
    std::uint32_t step;
    const char* title;
    std::vector<std::string> pages;
};

const std::vector<TextRow>& textRows()
{
    // Built on the first call and kept, so the reference returned stays valid for later callers.
    static const std::vector<TextRow> rows = {
        {4, "开发料理", {"将<c>基础料理<c>和<c>食材<c>\n组合起来，开发新的料理吧！"}},
        {16, "选择进货方", {"进行进货后，\n会消耗<c>体力<c>和<c>钱<c>。(※体力\n会随着时间恢复)"}},
        {29,
         "吃饭和奖励",
         {"<c>吃料理<c>之后，\n一段时间内体力的\n恢复速度会增加。",
          "另外，<c>吃大量同样料理<c>后，\n能获得增加体力最大值的\n<c>『满腹奖励』<c>。",
          "做出新料理后，先大吃特吃增加体力吧！"}},
        {30, "称号", {"游戏中，满足特定条件后能够获得<c>称号<c>。目标是获得所有称号！"}},
        {31,
         "今日的贩卖目标",
         {"卖出一定量的指定料理的话，能够获得<c>金蛋<c>。", "<c>目标每天会更新<c>，每天都要注意检查哦！"}},
        {33,
         "交给主厨",
         {"可以使用<c>『交给主厨』<c>按钮了！", "交给主厨后，会使用现有的食材\n制作料理进行贩卖。",
          "数量太多，或者没有时间仔细考虑的时候，使用起来非常方便！"}},
        {34, "提示", {"建议首先进行新料理的<c>开发<c>，\n增加贩卖菜单。"}},
        {35,
         "开发料理",
         {"使用<c>CP(主厨点数)<c>的话，\n能够获得\n组合套餐。",
          "CP在料理卖完，一起进货的\n时候获得。\n(※各主厨的CP\n独立获得)",
          "另外，按下<c>『自由开发』<c>\n键之后，\n可以不使用组合套餐\n进行自由开发。",
          "熟练使用的话能节省CP，\n上手之后就试着挑战一下吧！"}},
    };
    return rows;
}

} // namespace

std::uint32_t CTutorialText::getEventId(Tutorial tutorial)
{
    const bool withoutScript =
        std::find(kStepsWithoutScript.begin(), kStepsWithoutScript.end(), tutorial) != kStepsWithoutScript.end();
    // The step's range is not checked: 4 gives 804, 16 gives 0, and a number beyond the steps
    // still gets 800 added.
    return withoutScript ? 0 : 800 + tutorial;
}

CTutorialText::Text CTutorialText::getText(Tutorial tutorial)
{
    for (const TextRow& row : textRows())
    {
        if (row.step == tutorial)
        {
            return Text{true, row.title, row.pages};
        }
    }
    // An unlisted step is no error: hasText stays false, with title and pages empty.
    return Text{};
}
