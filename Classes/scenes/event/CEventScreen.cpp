/*
 * Runs one event script as a loop over its rows: a row is matched against the branch, checked,
 * then dispatched by its code to a handler that works on the stage, the walkers, the sprites, the
 * pictures or the talk window. A handler that must be waited for takes a continuation, and the
 * loop stops until that continuation runs; a handler that takes none lets the loop go straight on.
 * The rows have to be set before play, which works once. After the last row, finish fades out and
 * leave calls the finish callback and removes the screen from its parent.
 */
#include "scenes/event/CEventScreen.h"

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "common/window/CTalkWindow.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/CMovableCharacter.h"
#include "library/ScreenUtility.h"
#include "library/StringUtility.h"
#include "renderer/TextureCache.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/event/CEventCharacterPicture.h"
#include "scenes/event/CEventDotCharacter.h"
#include "scenes/event/CEventSprite.h"
#include "scenes/event/CEventStage.h"
#include "scenes/home/CLeafDropEffect.h"
#include "scenes/story/COpeningLetter.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <utility>

namespace {
// The range checkRow accepts. A new command needs this bound widened as well as a case in checkRow
// and in runRow, otherwise its rows are logged and passed over.
constexpr std::uint32_t kFirstCode = 1;
constexpr std::uint32_t kLastCode = 18;
constexpr std::uint32_t kMessageCode = 13;
constexpr std::uint32_t kHideMessageCode = 14;
// Characters below this id are the six chefs, who have pictures.
constexpr std::uint32_t kFirstWithoutPicture = 7;
constexpr std::uint32_t kFundsTargetRank = 11;
// Tags under which an effect is found again by a later row or by the finish, since no member
// points to these nodes.
constexpr int kFallingLeavesTag = 101;
constexpr int kEffectTag = 102;
constexpr int kEffectDragonTag = 100;
// The frivolous man's spin, on the man himself.
constexpr int kEffectSpinTag = 103;
constexpr int kEffectLetterZOrder = 2;
// Below the reordering of the walkers, which keeps to their screen depth.
constexpr int kEffectBehindEveryoneZOrder = -2048;
// These ids repeat the values of characterTable and have to change together with it, because the
// effects look up placed walkers by number and not by name.
constexpr unsigned kEffectHeroId = 7;
constexpr unsigned kEffectJulieId = 8;
constexpr unsigned kEffectTrueJulieId = 9;
constexpr unsigned kEffectFrivolousManId = 201;
constexpr unsigned kEffectSturdyManId = 202;
constexpr unsigned kEffectOrionId = 203;
constexpr float kEffectFruitScale = 2.0f;
const char* const kEffectLastLegendFruit = "伝説の実12";
const char* const kEffectDragonImage = "chara_pic_3_8.png";
const char* const kEffectMoneyImage = "dungeon_box_close.png";
const char* const kEffectWingImage = "wing_gold_1.png";
const char* const kWaitKeyword = "ウェイト";

template <class T> using KeywordTable = std::map<std::string, T>;

// The keys are compared byte for byte with the script's cells, so a spelling changed here must
// change in the scripts too. 0 is given to nobody, which lets walkerOf use it for "no walker".
const KeywordTable<std::uint32_t>& characterTable()
{
    static const KeywordTable<std::uint32_t> table = {
        {"尤卡丽", 1},     {"芬涅尔", 2},   {"玛裘拉姆", 3},   {"布凯贾尔尼", 4}, {"三叶", 5},
        {"龙胆", 6},       {"主人公", 7},   {"朱莉", 8},       {"真朱莉", 9},     {"轻浮的男人", 201},
        {"健壮的人", 202}, {"奥利昂", 203}, {"王子大人", 204}, {"萨夫兰", 205},
    };
    return table;
}

const KeywordTable<CCharacter::Direction>& directionTable()
{
    static const KeywordTable<CCharacter::Direction> table = {
        {"", CCharacter::Direction::None},   {"上", CCharacter::Direction::Up},   {"右", CCharacter::Direction::Right},
        {"左", CCharacter::Direction::Left}, {"下", CCharacter::Direction::Down},
    };
    return table;
}

const KeywordTable<e2d::Color3B>& colourTable()
{
    static const KeywordTable<e2d::Color3B> table = {{"黒", e2d::Color3B(0, 0, 0)},
                                                     {"白", e2d::Color3B(255, 255, 255)}};
    return table;
}

const KeywordTable<CEventSprite::MoveKind>& moveKindTable()
{
    static const KeywordTable<CEventSprite::MoveKind> table = {
        {"リニア", CEventSprite::MoveKind::Linear},  {"イン", CEventSprite::MoveKind::EaseIn},
        {"アウト", CEventSprite::MoveKind::EaseOut}, {"インアウト", CEventSprite::MoveKind::EaseInOut},
        {"ジャンプ", CEventSprite::MoveKind::Jump},
    };
    return table;
}

const KeywordTable<CEventDotCharacter::Action>& actionTable()
{
    static const KeywordTable<CEventDotCharacter::Action> table = {{"決めポーズ", CEventDotCharacter::Action::Pose},
                                                                   {"ジャンプ", CEventDotCharacter::Action::Jump}};
    return table;
}

const KeywordTable<CEventDotCharacter::Emotion>& emotionTable()
{
    static const KeywordTable<CEventDotCharacter::Emotion> table = {
        {"気付く", CEventDotCharacter::Emotion::Notice},
        {"楽しい", CEventDotCharacter::Emotion::Fun},
        {"ぐしゃぐしゃ", CEventDotCharacter::Emotion::Tangled}};
    return table;
}

// No track has the number 0. musicIdOf gives 0 for a keyword that is not listed, and playBGM takes
// 0 as the order to stop the music.
const KeywordTable<int>& musicTable()
{
    static const KeywordTable<int> table = {{"メインテーマ", 1}, {"ストーリー", 3}, {"コメディ", 4},
                                            {"シリアス", 5},     {"優しい", 6},     {"アーバー", 7}};
    return table;
}

const KeywordTable<CEventCharacterPicture::CharacterPosition>& positionTable()
{
    static const KeywordTable<CEventCharacterPicture::CharacterPosition> table = {
        {"右", CEventCharacterPicture::CharacterPosition::Right},
        {"左", CEventCharacterPicture::CharacterPosition::Left},
        {"中央", CEventCharacterPicture::CharacterPosition::Centre},
    };
    return table;
}

// Built with the first screen and kept for the program's life.
void buildKeywordTables()
{
    (void)characterTable();
    (void)directionTable();
    (void)colourTable();
    (void)moveKindTable();
    (void)actionTable();
    (void)emotionTable();
    (void)musicTable();
    (void)positionTable();
}

// An unknown keyword gives the value-initialised T, so 0 for numbers and the enumerator with value
// 0 for enums. It reports nothing itself; a keyword that must exist is tested in checkRow first.
template <class T> T keywordValue(const KeywordTable<T>& table, const std::string& text)
{
    const auto found = table.find(text);
    return found != table.end() ? found->second : T{};
}

// An optional sign, digits with at most one decimal point, and at least one digit.
bool isDecimalCell(const std::string& text)
{
    // Examples: "-1.5", ".5" and "5." pass, while "-", ".", "1e3", "1.2.3" and a cell with a space
    // in it fail.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        ++i;
    }
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
        {
            digit = true;
        }
        else if (c == '.' && !point)
        {
            point = true;
        }
        else
        {
            return false;
        }
    }
    return digit;
}

// The cell as the commands read it; an empty cell reads 0.
float cellNumber(const std::string& cell)
{
    return string2value<float>(cell);
}

std::string quotedCell(const std::string& text)
{
    return "\"" + text + "\"";
}

// Empty when the cell is a usable number (or empty); negative values only where allowed.
std::string checkNumberCell(const std::string& cell, const char* what, bool duration)
{
    if (cell.empty())
    {
        return "";
    }
    if (!isDecimalCell(cell))
    {
        return std::string(what) + " " + quotedCell(cell) + " is not a number";
    }
    const float value = cellNumber(cell);
    // The shape test sets no limit on the number of digits, so a value too large for a float has
    // to be caught after the conversion.
    if (!std::isfinite(value))
    {
        return std::string(what) + " " + quotedCell(cell) + " is out of range";
    }
    // Only times are held to this. Coordinates, speeds and scales come with duration false and may
    // be negative.
    if (duration && value < 0.0f)
    {
        return std::string(what) + " " + quotedCell(cell) + " is a negative duration";
    }
    return "";
}

std::string checkCountCell(const std::string& cell, const char* what)
{
    if (cell.empty())
    {
        return "";
    }
    // The length is tested before std::stoull runs, so the conversion cannot overflow and throw.
    // Of the ten-digit values, 4294967295 passes and 4294967296 is refused; eleven digits are
    // refused even when they start with zeros.
    if (cell.find_first_not_of("0123456789") != std::string::npos || cell.size() > 10 ||
        std::stoull(cell) > std::numeric_limits<std::uint32_t>::max())
    {
        return std::string(what) + " " + quotedCell(cell) + " is not a count";
    }
    return "";
}

template <class T> std::string checkKeywordCell(const KeywordTable<T>& table, const std::string& cell, const char* what)
{
    return table.count(cell) != 0 ? "" : "unknown " + std::string(what) + " " + quotedCell(cell);
}

// The first problem of a list, or empty.
std::string firstProblem(std::initializer_list<std::string> problems)
{
    for (const std::string& problem : problems)
    {
        if (!problem.empty())
        {
            return problem;
        }
    }
    return "";
}

// True for the commands that close the talk window before they run. Changing or moving the
// background and setting a walker's speed leave the text standing; a message reuses the open
// window, and the hide command does the closing itself.
bool hidesMessageFirst(std::uint32_t code)
{
    return code != 3 && code != 4 && code != 6 && code != kMessageCode && code != kHideMessageCode;
}

std::string eventPlayerName()
{
    return CSavedataUtility::getSavedataUser()->getName();
}
} // namespace

// Returns an autoreleased screen, so the caller has to add it to a parent or retain it. If init
// fails, the half-built screen is deleted and the result is null.
CEventScreen* CEventScreen::create()
{
    auto* screen = new (std::nothrow) CEventScreen();
    if (screen != nullptr && screen->init())
    {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

// The window can outlive the screen if something else still holds it, and its hook captures this
// screen, so the hook is cleared before the reference taken in showMessage is given back.
CEventScreen::~CEventScreen()
{
    if (talkWindow_ != nullptr)
    {
        talkWindow_->canClose = nullptr;
        talkWindow_->release();
    }
}

bool CEventScreen::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    buildKeywordTables();
    // Claims and swallows every touch that reaches the screen, so nodes behind it do not react
    // while the event plays. With scene-graph priority, nodes drawn above the screen get the touch
    // first.
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    stage_ = CEventStage::create();
    characters_ = CEventDotCharacter::create();
    sprites_ = CEventSprite::create();
    pictures_ = CEventCharacterPicture::create();
    if (stage_ == nullptr || characters_ == nullptr || sprites_ == nullptr || pictures_ == nullptr)
    {
        return false;
    }
    // The walkers and sprites hang under the stage, so they travel with it when moveBackground
    // shifts it. The pictures are added to the screen itself, inside their frame, and stay where
    // they are.
    addChild(stage_);
    stage_->addChild(characters_);
    stage_->addChild(sprites_);
    // The pictures stand lifted on the talk window's lower edge, so a face clears the window's top,
    // and draw only inside the screen's frame, so nothing of them shows beside or below the window.
    const float frame = CBaseScene::kFrameBorder;
    // The border is taken off on both sides: with a border of 10, a width of 640 would leave a
    // clip 620 wide starting at x 10.
    auto* pictureFrame = e2d::ClippingRectangleNode::create(
        e2d::Rect(frame, frame, getScreenWidth() - 2.0f * frame, getScreenHeight() - 2.0f * frame));
    if (pictureFrame == nullptr)
    {
        return false;
    }
    // The lift is applied to the pictures and not to the clipping node, so the visible area stays
    // in place.
    pictures_->setPositionY(kPictureLift);
    pictureFrame->addChild(pictures_);
    addChild(pictureFrame);
    // Stays true until a row changes the background, and decides in finish between the short
    // ending and the one that fades through black.
    backgroundUnchanged_ = true;
    return true;
}

void CEventScreen::setEventData(const std::vector<CEventData>& rows)
{
    if (&rows != &rows_)
    {
        rows_ = rows;
    }
}

// Leaves id untouched when the name is unknown, so callers start it at 0 or test the result.
bool CEventScreen::characterIdOf(const std::string& name, std::uint32_t& id)
{
    const auto found = characterTable().find(name);
    if (found == characterTable().end())
    {
        return false;
    }
    id = found->second;
    return true;
}

int CEventScreen::musicIdOf(const std::string& keyword)
{
    return keywordValue(musicTable(), keyword);
}

// Returns the first problem found in a row, or an empty text. The loop calls it before runRow, so
// the handlers convert their cells without testing them again. It covers numbers and keywords
// only; missing images, frames or walkers are found by the handlers when they run.
std::string CEventScreen::checkRow(const CEventData& row)
{
    if (row.code < kFirstCode || row.code > kLastCode)
    {
        return "code " + std::to_string(row.code) + " is not a command";
    }
    switch (row.code)
    {
    case 1:
    case 15:
        return checkNumberCell(row.param1, "seconds", true);
    case 2:
        return firstProblem(
            {checkNumberCell(row.param1, "seconds", true), checkKeywordCell(colourTable(), row.param2, "colour")});
    case 4:
        return firstProblem({checkNumberCell(row.param1, "seconds", true), checkNumberCell(row.param2, "x", false),
                             checkNumberCell(row.param3, "y", false)});
    case 5:
    case 7:
        return firstProblem({checkKeywordCell(characterTable(), row.param1, "character"),
                             checkNumberCell(row.param2, "x", false), checkNumberCell(row.param3, "y", false),
                             checkKeywordCell(directionTable(), row.param4, "direction")});
    case 6:
        return firstProblem(
            {checkKeywordCell(characterTable(), row.param1, "character"), checkNumberCell(row.param2, "speed", false)});
    case 8:
        return firstProblem({checkKeywordCell(characterTable(), row.param1, "character"),
                             checkKeywordCell(actionTable(), row.param2, "action"),
                             checkCountCell(row.param3, "count")});
    case 9:
        return firstProblem({checkKeywordCell(characterTable(), row.param1, "character"),
                             checkKeywordCell(emotionTable(), row.param2, "emotion")});
    case 11:
        return firstProblem({checkNumberCell(row.param2, "x", false), checkNumberCell(row.param3, "y", false),
                             checkNumberCell(row.param4, "scale", false)});
    case 12:
        return firstProblem({checkNumberCell(row.param2, "x", false), checkNumberCell(row.param3, "y", false),
                             checkKeywordCell(moveKindTable(), row.param4, "move kind")});
    case kMessageCode:
    {
        std::uint32_t id = 0;
        // A speaker without a picture, which includes names that are not in the character table,
        // needs neither a position nor an expression, so those cells are left unchecked.
        if (!characterIdOf(row.param1, id) || id >= kFirstWithoutPicture)
        {
            return "";
        }
        std::uint32_t expression = 0;
        if (!CEventCharacterPicture::expressionOf(row.param3, expression))
        {
            return "unknown expression " + quotedCell(row.param3) + " (the text shows without a picture)";
        }
        // Both halves are empty for a known position, so a good row still yields an empty text;
        // the remark is added only to a real problem.
        return checkKeywordCell(positionTable(), row.param2, "picture position") +
               (positionTable().count(row.param2) != 0 ? "" : " (the text shows without a picture)");
    }
    case 16:
        return firstProblem({checkNumberCell(row.param2, "fade-out seconds", true),
                             checkNumberCell(row.param3, "fade-in seconds", true)});
    case 17:
    {
        const std::string problem = checkCountCell(row.param1, "sound effect");
        if (!problem.empty())
        {
            return problem;
        }
        // The cell is known to fit 32 bits by now. This bound keeps the cast to Se in playSE
        // inside the sound table.
        return string2value<unsigned>(row.param1) < static_cast<unsigned>(CArborSound::kSeCount)
                   ? ""
                   : "sound effect " + quotedCell(row.param1) + " is not in the table";
    }
    default:
        // 3 takes any file name (empty hides the background), 10 and 18 their own names, 14 nothing.
        return "";
    }
}

// Turns the script's name into the one shown above the text. Pictures are still looked up by the
// written name, so "真朱莉" is shown as "朱莉" but keeps its own id 9.
std::string CEventScreen::speakerName(const std::string& written)
{
    // Only the whole name: chef 6's name holds the same character.
    std::string name = written == "龙" ? "玛裘拉姆" : written;
    name = replaceAll(name, "真朱莉", "朱莉");
    // Last, so a player's name is shown as typed.
    return replaceAll(name, "主人公", eventPlayerName());
}

std::string CEventScreen::messageText(const std::string& written)
{
    // The sum is read from the game's parameters for each message, so a text written with "<norm>"
    // follows the data and the script need not repeat the number.
    const std::uint32_t target = CDatabase::getGameParameterDatabase()->getTargetMoney(kFundsTargetRank);
    // "<username>" is left to the talk window's one pass.
    return replaceAll(written, "<norm>", formatWithCommas(target) + "G");
}

void CEventScreen::play(std::function<void()> onFinish)
{
    // The program counter is not rewound, so a screen serves for one run; a second call is logged
    // and its callback is dropped.
    if (played_)
    {
        e2d::log("CEventScreen: play: the screen has already played");
        return;
    }
    played_ = true;
    finishCallback_ = std::move(onFinish);
    // The dimming is waited for like a command: its continuation starts the first row once the
    // fade has ended.
    if (dimOnPlay)
    {
        stage_->fadeOut(e2d::Color3B(0, 0, 0), kDimOpacity, 0.1f, continuation());
        return;
    }
    nextCommand();
}

// Makes the current row wait. The returned function carries a fresh serial, and only the newest
// one is honoured: if 5 is handed out and then 6, a call of 5 is ignored. Take it only when the
// action that will call it is certain to start; a continuation that is taken and never called
// leaves the script standing.
std::function<void()> CEventScreen::continuation()
{
    const std::uint64_t serial = ++serial_;
    pending_ = serial;
    return [this, serial] { runContinuation(serial); };
}

// Late and repeated calls end here. The serial is cleared by the first valid call, so a second
// call of the same continuation no longer matches, and once finishing has begun none can restart
// the script.
void CEventScreen::runContinuation(std::uint64_t serial)
{
    if (finishing_ || serial != pending_)
    {
        e2d::log("CEventScreen: [event %u row %u] continuation %llu ignored (waiting for %llu)",
                 rows_.empty() ? 0u : rows_.front().no, currentRow_, static_cast<unsigned long long>(serial),
                 static_cast<unsigned long long>(pending_));
        return;
    }
    pending_ = 0;
    nextCommand();
}

void CEventScreen::logRow(const std::string& problem) const
{
    // currentRow_ counts from 1, and 0 means that no row has started, for which the event number
    // is given as 0.
    const std::uint32_t no = currentRow_ > 0 && currentRow_ <= rows_.size() ? rows_[currentRow_ - 1].no : 0;
    e2d::log("CEventScreen: [event %u row %u] %s", no, currentRow_, problem.c_str());
}

// Runs rows until one has to be waited for, the rows run out or the screen finishes. It is entered
// from play and from runContinuation, and also re-entered from inside a handler whose action ends
// at once.
void CEventScreen::nextCommand()
{
    if (finishing_)
    {
        return;
    }
    // Without this test, a run of commands that end at once would nest one call in another for
    // each row. Here the inner call only leaves a note and returns.
    if (inLoop_)
    {
        // A continuation that ran inside a command: the loop below goes on.
        runAgain_ = true;
        return;
    }
    inLoop_ = true;
    // A handler or the finish can lead to the screen leaving its parent, so it holds itself until
    // the loop no longer touches its members.
    retain();
    do
    {
        runAgain_ = false;
        if (programCounter_ >= rows_.size())
        {
            // After a final message the window is still open, and finish may leave it up during a
            // short fade. With the hook gone, closing it in that time asks for no further row.
            if (talkWindow_ != nullptr)
            {
                talkWindow_->canClose = nullptr;
            }
            finish();
            break;
        }
        // This reference points into rows_, so the rows must not be replaced while a row is
        // running.
        const CEventData& row = rows_[programCounter_];
        // Moves on before the row runs, so a continuation called from inside the handler already
        // finds the next row. currentRow_ keeps the one-based number of this row for the log.
        currentRow_ = ++programCounter_;
        // Rows with id 0 belong to all branches, and branch 0 plays all rows. With branch 2, rows
        // with id 0 or 2 run and those with id 1 are skipped.
        if (branch != 0 && row.id != 0 && row.id != branch)
        {
            runAgain_ = true;
            continue;
        }
        const std::string problem = checkRow(row);
        if (!problem.empty())
        {
            logRow(problem);
            // A message keeps its text; any other bad row is passed over.
            if (row.code != kMessageCode)
            {
                runAgain_ = true;
                continue;
            }
        }
        runRow(row);
        // Nothing is pending if the handler took no continuation or if it has already been called.
        // Otherwise the loop ends here, and the continuation enters nextCommand again later.
        if (pending_ == 0)
        {
            runAgain_ = true;
        }
    } while (runAgain_ && !finishing_);
    // Cleared before the release, which may destroy the screen.
    inLoop_ = false;
    release();
}

void CEventScreen::runRow(const CEventData& row)
{
    // Done ahead of the handler, so a fade or a move starts with the text and the pictures already
    // dismissed.
    if (hidesMessageFirst(row.code))
    {
        hideMessage();
    }
    switch (row.code)
    {
    case 1:
        fadeIn(row);
        break;
    case 2:
        fadeOut(row);
        break;
    case 3:
        changeBackground(row);
        break;
    case 4:
        moveBackground(row);
        break;
    case 5:
        putCharacter(row);
        break;
    case 6:
        setCharacterSpeed(row);
        break;
    case 7:
        moveCharacter(row);
        break;
    case 8:
        characterAction(row);
        break;
    case 9:
        characterEmotion(row);
        break;
    case 10:
        legendStuff(row);
        break;
    case 11:
        showSprite(row);
        break;
    case 12:
        moveSprite(row);
        break;
    case kMessageCode:
        showMessage(row);
        break;
    case kHideMessageCode:
        // The hiding itself.
        hideMessage();
        break;
    case 15:
        wait(row);
        break;
    case 16:
        playBGM(row);
        break;
    case 17:
        playSE(row);
        break;
    case 18:
        special(row);
        break;
    default:
        break;
    }
}

// No continuation is taken, so the following rows run while the picture is still fading in. A
// script that wants to see the end of the fade has to add a wait row.
void CEventScreen::fadeIn(const CEventData& row)
{
    stage_->fadeIn(cellNumber(row.param1), nullptr);
}

void CEventScreen::fadeOut(const CEventData& row)
{
    // Unlike the fade-in this is waited for, so a background changed by the next row is swapped
    // under full cover.
    stage_->fadeOut(keywordValue(colourTable(), row.param2), 255, cellNumber(row.param1), continuation());
}

void CEventScreen::changeBackground(const CEventData& row)
{
    // Set even if the image turns out to be missing, so the event then also ends with the long
    // fade through black.
    backgroundUnchanged_ = false;
    if (!stage_->change(row.param1))
    {
        logRow("no background " + quotedCell(row.param1));
    }
}

void CEventScreen::moveBackground(const CEventData& row)
{
    const float seconds = cellNumber(row.param1);
    const e2d::Vec2 target(cellNumber(row.param2), cellNumber(row.param3));
    // The move runs beside the following rows, since no continuation is taken. Without a positive
    // time the stage is placed at once and no action is created.
    if (seconds > 0.0f)
    {
        stage_->runAction(e2d::MoveTo::create(seconds, target));
    }
    else
    {
        stage_->setPosition(target);
    }
}

namespace {
// The character of a row with walking frames; 0 (logged by the caller) when they are missing.
std::uint32_t walkerOf(const CEventData& row, std::string& problem)
{
    // The result of the lookup is not tested, because checkRow has already refused a row whose
    // name is unknown.
    std::uint32_t id = 0;
    CEventScreen::characterIdOf(row.param1, id);
    if (!CEventDotCharacter::hasFrames(id))
    {
        problem = "no walking frames for character " + std::to_string(id);
        return 0;
    }
    return id;
}
} // namespace

void CEventScreen::putCharacter(const CEventData& row)
{
    std::string problem;
    // The id is declared in the condition, so 0, the sign of missing frames, leads to the log line
    // below and the script goes on with the next row.
    if (const std::uint32_t id = walkerOf(row, problem))
    {
        characters_->put(id, e2d::Vec2(cellNumber(row.param2), cellNumber(row.param3)),
                         keywordValue(directionTable(), row.param4));
        return;
    }
    logRow(problem);
}

void CEventScreen::setCharacterSpeed(const CEventData& row)
{
    std::string problem;
    if (const std::uint32_t id = walkerOf(row, problem))
    {
        characters_->setSpeed(id, cellNumber(row.param2));
        return;
    }
    logRow(problem);
}

void CEventScreen::moveCharacter(const CEventData& row)
{
    std::string problem;
    if (const std::uint32_t id = walkerOf(row, problem))
    {
        // The continuation is taken only for a walker that has frames, so the script waits for the
        // walk to end, while a refused row leaves nothing pending.
        characters_->move(id, e2d::Vec2(cellNumber(row.param2), cellNumber(row.param3)),
                          keywordValue(directionTable(), row.param4), continuation());
        return;
    }
    logRow(problem);
}

void CEventScreen::characterAction(const CEventData& row)
{
    std::string problem;
    if (const std::uint32_t id = walkerOf(row, problem))
    {
        // A spin turns the figure every 0.15 s, and each turn ends a pose: a counted pose would
        // never finish and the script would wait for ever. The pose stops the spin.
        if (e2d::Node* figure = characters_->getCharacter(id))
        {
            figure->stopActionByTag(kEffectSpinTag);
        }
        characters_->action(id, keywordValue(actionTable(), row.param2), string2value<unsigned>(row.param3),
                            !row.param4.empty(), continuation());
        return;
    }
    logRow(problem);
}

void CEventScreen::characterEmotion(const CEventData& row)
{
    std::string problem;
    const std::uint32_t id = walkerOf(row, problem);
    if (id == 0)
    {
        logRow(problem);
        return;
    }
    const CEventDotCharacter::Emotion emotion = keywordValue(emotionTable(), row.param2);
    const char* frame = CEventDotCharacter::emotionFrameName(emotion);
    // Tested before a continuation is taken. If the row began to wait for an emotion that cannot
    // be shown, nothing would ever wake the script.
    if (e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) == nullptr)
    {
        logRow("no frame " + quotedCell(frame));
        return;
    }
    // The emotion holds up the script only when the third cell carries the wait keyword; otherwise
    // it plays beside the next rows.
    characters_->emotion(id, emotion, row.param3 == kWaitKeyword ? continuation() : nullptr);
}

// Searches the walkers that are already on the stage. For one that was never placed it logs the
// row and returns null, so callers only have to give up.
e2d::Node* CEventScreen::placedCharacter(unsigned id) const
{
    for (const CEventDotCharacter::Unit& unit : characters_->getUnits())
    {
        if (unit.id == id)
        {
            return unit.character;
        }
    }
    logRow("character " + std::to_string(id) + " was never placed");
    return nullptr;
}

// Plays one step of the legend fruit scene, with the fruit in the first cell and the step in the
// second. The steps share three sprites, the whole fruit "_0" and its halves "_1" and "_2", and
// rely on the positions earlier steps left them in, so the script has to keep their order: take
// out, divide, then eat or give back.
void CEventScreen::legendStuff(const CEventData& row)
{
    const std::string& fruit = row.param1;
    const std::string& verb = row.param2;
    const std::string whole = fruit + "_0";
    const std::string half1 = fruit + "_1";
    const std::string half2 = fruit + "_2";
    // All three images are required even by a step that uses one of them, so a missing half shows
    // up at the first step and the code below can use the sprites without a null test.
    for (const std::string* name : {&whole, &half1, &half2})
    {
        if (sprites_->getSprite(*name) == nullptr)
        {
            logRow("no frame " + quotedCell(CEventSprite::imageNameOf(*name)));
            return;
        }
    }
    const bool fromOrion = fruit == kEffectLastLegendFruit;
    e2d::Node* hero = nullptr;
    e2d::Node* julie = nullptr;
    // Stores the walker and tells whether there is one. The failure is logged by placedCharacter,
    // so the steps simply do nothing.
    const auto need = [this](unsigned id, e2d::Node*& node) { return (node = placedCharacter(id)) != nullptr; };
    if (verb == "取り出す")
    {
        e2d::Node* giver = nullptr;
        if (!need(fromOrion ? kEffectOrionId : kEffectJulieId, giver))
        {
            return;
        }
        // With Julie at (300, 400) the fruit appears at (364, 352) and rises to (364, 376). Orion
        // holds it on his other side, at x 252. Walkers and sprites share the stage as parent, so
        // a walker's position is used for the sprite unchanged.
        const e2d::Vec2 start =
            giver->getPosition() + (fromOrion ? e2d::Vec2(-48.0f, -48.0f) : e2d::Vec2(64.0f, -48.0f));
        sprites_->set(whole, start, kEffectFruitScale);
        sprites_->move(whole, start + e2d::Vec2(0.0f, 24.0f), CEventSprite::MoveKind::Linear, continuation());
    }
    else if (verb == "あげる")
    {
        if (need(kEffectHeroId, hero))
        {
            sprites_->move(whole, hero->getPosition() + e2d::Vec2(-48.0f, -32.0f), CEventSprite::MoveKind::Jump,
                           continuation());
        }
    }
    else if (verb == "持ち上げる")
    {
        sprites_->move(whole, sprites_->getSprite(whole)->getPosition() + e2d::Vec2(0.0f, 32.0f),
                       CEventSprite::MoveKind::Linear, continuation());
    }
    else if (verb == "分ける")
    {
        // Read first, because the next line moves the whole fruit to the origin.
        const e2d::Vec2 at = sprites_->getSprite(whole)->getPosition();
        // A scale of 0 is how a fruit is made to vanish here: the sprite stays in place for later
        // lookups but draws nothing.
        sprites_->set(whole, e2d::Vec2::ZERO, 0.0f);
        sprites_->set(half1, at, kEffectFruitScale);
        sprites_->set(half2, at, kEffectFruitScale);
        // The first half stays where the fruit was and the second slides 24 down, so the two come
        // apart. The row waits for that slide.
        sprites_->move(half2, at + e2d::Vec2(0.0f, -24.0f), CEventSprite::MoveKind::Linear, continuation());
    }
    else if (verb == "返す")
    {
        if (fromOrion)
        {
            e2d::Sprite* sprite = sprites_->getSprite(whole);
            // The fruit rises for three seconds towards the middle at height 1080. The
            // continuation is made while the action is being built, so the row is already waiting
            // when this handler returns.
            sprite->runAction(
                e2d::Sequence::createWithTwoActions(e2d::MoveTo::create(3.0f, e2d::Vec2(getScreenHalfWidth(), 1080.0f)),
                                                    e2d::CallFunc::create([sprite, next = continuation()] {
                                                        sprite->setScale(0.0f);
                                                        next();
                                                    })));
        }
        else if (need(kEffectJulieId, julie))
        {
            sprites_->move(half1, julie->getPosition() + e2d::Vec2(64.0f, -24.0f), CEventSprite::MoveKind::Jump,
                           continuation());
        }
    }
    else if (verb == "主人公食べる" || verb == "ジュリィ食べる")
    {
        const bool byHero = verb == "主人公食べる";
        e2d::Node* eater = nullptr;
        if (need(byHero ? kEffectHeroId : kEffectJulieId, eater))
        {
            // The hero eats the first half and Julie the second, so each can be eaten by a row of
            // its own.
            e2d::Sprite* half = sprites_->getSprite(byHero ? half1 : half2);
            sprites_->move(byHero ? half1 : half2, eater->getPosition(), CEventSprite::MoveKind::Jump,
                           [half, next = continuation()] {
                               // The half vanishes with the sound at the end of the jump, and only
                               // then does the script go on.
                               half->setScale(0.0f);
                               CArborSound::playSe(CArborSound::Se::Eat, 1.0f);
                               next();
                           });
        }
    }
    else if (verb == "主人公エフェクト" || verb == "ジュリィエフェクト")
    {
        const bool onHero = verb == "主人公エフェクト";
        e2d::Node* eater = nullptr;
        if (!need(onHero ? kEffectHeroId : kEffectJulieId, eater))
        {
            return;
        }
        if (e2d::ParticleSystemQuad* particles = makeParticles("eat_legend.plist"))
        {
            // The position is relative to the eater, since the particles become a child of that
            // walker. The row does not wait for them.
            particles->setPosition(e2d::Vec2(0.0f, onHero ? -64.0f : -48.0f));
            eater->addChild(particles);
        }
    }
    else
    {
        logRow("unknown legend fruit verb " + quotedCell(verb));
    }
}

e2d::ParticleSystemQuad* CEventScreen::makeParticles(const char* file) const
{
    e2d::ParticleSystemQuad* particles = e2d::ParticleSystemQuad::create(file);
    if (particles == nullptr)
    {
        logRow(std::string("no particle system ") + quotedCell(file));
        return nullptr;
    }
    // Grouped particles stay attached to their emitter, so they travel along when the node that
    // carries it moves.
    particles->setPositionType(e2d::ParticleSystem::PositionType::GROUPED);
    return particles;
}

void CEventScreen::showSprite(const CEventData& row)
{
    if (sprites_->getSprite(row.param1) == nullptr)
    {
        logRow("no frame " + quotedCell(CEventSprite::imageNameOf(row.param1)));
        return;
    }
    sprites_->set(row.param1, e2d::Vec2(cellNumber(row.param2), cellNumber(row.param3)), cellNumber(row.param4));
}

void CEventScreen::moveSprite(const CEventData& row)
{
    // A missing image ends the row here, before the continuation below is taken, so the script
    // carries on.
    if (sprites_->getSprite(row.param1) == nullptr)
    {
        logRow("no frame " + quotedCell(CEventSprite::imageNameOf(row.param1)));
        return;
    }
    sprites_->move(row.param1, e2d::Vec2(cellNumber(row.param2), cellNumber(row.param3)),
                   keywordValue(moveKindTable(), row.param4), continuation());
}

// Shows one line of text and waits until the player closes it. The window is made by the first
// message and kept for the ones that follow, until hideMessage or the finish drops it. Without a
// window the row takes no continuation, so the script runs on without the text.
void CEventScreen::showMessage(const CEventData& row)
{
    if (talkWindow_ == nullptr)
    {
        // The event plays over the screen it speaks of.
        CTalkWindow* window = CTalkWindow::create(true);
        if (window == nullptr)
        {
            logRow("no talk window");
            return;
        }
        // The screen's own reference, beside that of the parent. It is given back in
        // forgetTalkWindow or in the destructor.
        window->retain();
        window->setFadeVisible(false);
        window->setVisible(false);
        addChildAtZOrder(window, kTalkWindowZOrder);
        talkWindow_ = window;
    }
    const std::string name = speakerName(row.param1);
    const std::string text = messageText(row.param4);
    talkWindow_->setupMessage(0, CTalkWindow::MessageUnit(name, text, nullptr), nullptr);
    // The hook runs inside the window's close: the next row waits until that has returned, so
    // a hide or the finish never clears the hook while it runs.
    talkWindow_->canClose = [this, next = continuation()] {
        runAction(e2d::CallFunc::create(next));
        // Refusing the close keeps the window up, so a message in the next row only changes the
        // text. Any other command closes the window through hideMessage, which removes this hook
        // first.
        return false;
    };
    // A window that is not up yet is opened with true; one still standing from the message before
    // is refreshed with false.
    if (!talkWindow_->isWishedVisible())
    {
        talkWindow_->setVisible(true);
        talkWindow_->show(true);
    }
    else
    {
        talkWindow_->show(false);
    }
    std::uint32_t id = 0;
    if (characterIdOf(row.param1, id) && id < kFirstWithoutPicture)
    {
        // Reached by ids 1 to 6 only. For other speakers the picture left from an earlier message
        // is hidden instead.
        const CMainCharacterData record = CDatabase::getMainCharacterDatabase()->getDataWithID(id);
        const auto position = keywordValue(positionTable(), row.param2);
        std::uint32_t expression = 0;
        // A bad keyword was logged already; the text shows without a picture.
        const bool written = position != CEventCharacterPicture::CharacterPosition::None &&
                             CEventCharacterPicture::expressionOf(row.param3, expression);
        if (!written)
        {
            pictures_->hideCharacters();
        }
        else if (!pictures_->showCharacter(record, row.param3, position))
        {
            logRow("no picture " + quotedCell(record.getPictureFileName(expression)));
            pictures_->hideCharacters();
        }
    }
    else
    {
        pictures_->hideCharacters();
    }
    // As the window shows it: its one pass puts the player's name in.
    messageLog.push_back({name, replaceAll(text, "<username>", eventPlayerName())});
}

// Lets go of the talk window and closes it if asked. Does nothing when there is none, so it may be
// called at any time.
void CEventScreen::forgetTalkWindow(bool close)
{
    if (talkWindow_ == nullptr)
    {
        return;
    }
    CTalkWindow* window = talkWindow_;
    // The member is cleared before close runs, so code called from the close already sees no
    // window; the local pointer keeps it reachable up to the release.
    talkWindow_ = nullptr;
    // The hook returns false, which would refuse the close below, and it would also ask for the
    // next row.
    window->canClose = nullptr;
    if (close)
    {
        window->close(true);
    }
    window->release();
}

void CEventScreen::hideMessage()
{
    forgetTalkWindow(true);
    pictures_->hideCharacters();
}

void CEventScreen::wait(const CEventData& row)
{
    // The delay is an action of the screen itself, so it ends with the screen and cannot call into
    // one that is gone.
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(cellNumber(row.param1)),
                                                  e2d::CallFunc::create(continuation())));
}

void CEventScreen::playBGM(const CEventData& row)
{
    // The row does not wait: the old track fades out, the new one starts when that fade ends, and
    // the script continues meanwhile. The two fade times come from the second and third cell.
    const int music = musicIdOf(row.param1);
    const float fadeInSeconds = cellNumber(row.param3);
    // Only the music goes into the follow-up: the screen may be gone when the fade ends.
    CArborSound::getInstance()->fadeOutBgm(
        [music, fadeInSeconds] {
            if (music == 0)
            {
                CArborSound::stopCurrentBgm();
                return;
            }
            CArborSound::playBgm(static_cast<CArborSound::Bgm>(music));
            CArborSound::getInstance()->fadeInBgm(nullptr, fadeInSeconds);
        },
        cellNumber(row.param2));
}

void CEventScreen::playSE(const CEventData& row)
{
    CArborSound::playSe(static_cast<CArborSound::Se>(string2value<unsigned>(row.param1)), 1.0f);
}

// Plays an effect named in the first cell. Effects with a continuation hold the script until their
// last action; the screen shake, the spin and the falling leaves run beside it. An unknown name,
// or a walker that was never placed, is logged and passed over.
void CEventScreen::special(const CEventData& row)
{
    const std::string& effect = row.param1;
    e2d::Node* character = nullptr;
    const auto need = [this, &character](unsigned id) { return (character = placedCharacter(id)) != nullptr; };
    // Appends the script's next step to an action. The call already makes the row wait, so use it
    // only where the result is run at once on a node that is known to exist.
    const auto thenNext = [this](e2d::FiniteTimeAction* action) {
        return e2d::Sequence::createWithTwoActions(action, e2d::CallFunc::create(continuation()));
    };
    if (effect == "手紙")
    {
        COpeningLetter* letter = COpeningLetter::create();
        if (letter == nullptr)
        {
            logRow("no letter");
            return;
        }
        // The script stays on this row until the letter calls back.
        letter->setCallback(continuation());
        // The hero's lines over the letter belong to the story's log like its own messages.
        letter->setSpokenCallback([this](const std::string& name, const std::string& text) {
            messageLog.push_back({name, text});
        });
        addChildAtZOrder(letter, kEffectLetterZOrder);
        letter->show();
    }
    else if (effect == "画面揺れ")
    {
        if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
        {
            scene->shakeScreen(30.0f);
        }
    }
    else if (effect == "ドラゴン出現")
    {
        CArborSound::playSe(CArborSound::Se::Dragon, 1.0f);
        e2d::Sprite* dragon = e2d::Sprite::create(kEffectDragonImage);
        if (dragon == nullptr)
        {
            logRow(std::string("no picture ") + quotedCell(kEffectDragonImage));
            return;
        }
        // Keeps the tag unique among the pictures, so the vanish effect finds the dragon that is
        // really showing.
        if (e2d::Node* old = pictures_->getChildByTag(kEffectDragonTag))
        {
            old->removeFromParent();
        }
        // Anchored at the middle of its lower edge, the dragon grows upwards from the bottom as it
        // is scaled.
        dragon->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
        dragon->setPosition(e2d::Vec2(getScreenHalfWidth(), 0.0f));
        dragon->setOpacity(0);
        dragon->setScale(0.0f);
        pictures_->addChildWithTag(dragon, 0, kEffectDragonTag);
        // The script goes on after 1.45 seconds: 0.75 to grow and fade in, 0.5 at rest and 0.2 to
        // drop by 200.
        dragon->runAction(e2d::Sequence::create(
            e2d::Spawn::createWithTwoActions(e2d::EaseBackOut::create(e2d::ScaleTo::create(0.75f, 1.0f)),
                                             e2d::FadeTo::create(0.75f, 255)),
            e2d::DelayTime::create(0.5f), e2d::MoveBy::create(0.2f, e2d::Vec2(0.0f, -200.0f)),
            e2d::CallFunc::create(continuation()), nullptr));
    }
    else if (effect == "ドラゴン消滅")
    {
        e2d::Node* dragon = pictures_->getChildByTag(kEffectDragonTag);
        if (dragon == nullptr)
        {
            logRow("no dragon shows");
            return;
        }
        // Gone from the tag at once: a second vanish finds none.
        dragon->setTag(-1);
        // The spawn lasts as long as its longer part, so the next row starts after 1.5 seconds,
        // although the dragon is already transparent after 1.
        dragon->runAction(e2d::Sequence::create(
            e2d::Spawn::createWithTwoActions(e2d::EaseSineInOut::create(e2d::ScaleTo::create(1.5f, 0.0f)),
                                             e2d::FadeTo::create(1.0f, 0)),
            e2d::CallFunc::create(continuation()), e2d::RemoveSelf::create(true), nullptr));
    }
    else if (effect == "チャラい男回転")
    {
        if (need(kEffectFrivolousManId))
        {
            auto* man = static_cast<CCharacter*>(character);
            // Four turns of 0.15 seconds make one round in 0.6 seconds. The spin repeats without a
            // continuation, so it goes on through the following rows until a pose or jump given to
            // this man stops it.
            e2d::Vector<e2d::FiniteTimeAction*> turns;
            for (CCharacter::Direction direction : {CCharacter::Direction::Down, CCharacter::Direction::Left,
                                                    CCharacter::Direction::Up, CCharacter::Direction::Right})
            {
                turns.pushBack(e2d::CallFunc::create([man, direction] { man->setDirection(direction, true); }));
                turns.pushBack(e2d::DelayTime::create(0.15f));
            }
            if (e2d::Action* spin = e2d::RepeatForever::create(e2d::Sequence::createFromVector(turns)))
            {
                // characterAction finds the spin by this tag.
                spin->setTag(kEffectSpinTag);
                man->runAction(spin);
            }
        }
    }
    else if (effect == "ごつい男後ずさり")
    {
        if (need(kEffectSturdyManId))
        {
            character->runAction(thenNext(e2d::MoveBy::create(1.0f, e2d::Vec2(0.0f, 50.0f))));
        }
    }
    else if (effect == "チャラい男退場")
    {
        if (need(kEffectFrivolousManId))
        {
            character->runAction(thenNext(e2d::MoveBy::create(1.0f, e2d::Vec2(300.0f, 0.0f))));
        }
    }
    else if (effect == "弱ジュリィ登場")
    {
        if (need(kEffectJulieId))
        {
            auto* julie = static_cast<CCharacter*>(character);
            julie->setSpeed(0.5f);
            julie->setDirection(CCharacter::Direction::Down, true);
            // Lowered first by the distance the action raises her, so she ends where she was
            // placed: from 200 to 176 and back to 200.
            julie->setPositionY(julie->getPositionY() - 24.0f);
            // The walker's opacity then also applies to its child nodes, so whatever they draw
            // fades with it.
            julie->setCascadeOpacityEnabled(true);
            julie->setOpacity(0);
            julie->runAction(thenNext(e2d::Spawn::createWithTwoActions(
                e2d::MoveBy::create(1.0f, e2d::Vec2(0.0f, 24.0f)), e2d::FadeTo::create(1.0f, 255))));
        }
    }
    else if (effect == "弱ジュリィ退場")
    {
        // The same exit serves both forms of Julie, chosen by the second cell; anything but the
        // true one's name means the ordinary one.
        if (need(row.param2 == "真朱莉" ? kEffectTrueJulieId : kEffectJulieId))
        {
            character->setCascadeOpacityEnabled(true);
            character->setOpacity(255);
            character->runAction(thenNext(e2d::Spawn::createWithTwoActions(
                e2d::MoveBy::create(1.0f, e2d::Vec2(0.0f, -24.0f)), e2d::FadeTo::create(1.0f, 0))));
        }
    }
    else if (effect == "世界樹落葉")
    {
        if (CLeafDropEffect* leaves = CLeafDropEffect::create())
        {
            leaves->setPositionY(400.0f);
            // The tag lets revive and finish take the leaves away later. They are on the stage, so
            // they follow its movements.
            stage_->addChildWithTag(leaves, 0, kFallingLeavesTag);
            leaves->play();
        }
    }
    else if (effect == "お金出す")
    {
        e2d::Sprite* money = sprites_->getSprite(kEffectMoneyImage);
        if (money == nullptr)
        {
            logRow(std::string("no frame ") + quotedCell(kEffectMoneyImage));
        }
        else if (need(kEffectHeroId))
        {
            // The money starts above its resting place and sinks by 64 while it fades in: with the
            // hero at (200, 300) it goes from (300, 364) to (300, 300).
            sprites_->set(kEffectMoneyImage, character->getPosition() + e2d::Vec2(100.0f, 64.0f), 3.0f);
            money->setOpacity(0);
            // Set only once the sprite and the hero are both found, so the handing-over step may
            // rely on the sprite.
            moneyOut_ = true;
            money->runAction(thenNext(e2d::Spawn::createWithTwoActions(
                e2d::EaseSineOut::create(e2d::MoveBy::create(0.3f, e2d::Vec2(0.0f, -64.0f))),
                e2d::FadeTo::create(0.3f, 255))));
        }
    }
    else if (effect == "お金渡す")
    {
        // Makes the two money effects a pair: the flag is used up here, so handing over twice
        // without taking out again is logged and skipped.
        if (!moneyOut_)
        {
            logRow("the money is handed over before it was taken out");
            return;
        }
        moneyOut_ = false;
        sprites_->getSprite(kEffectMoneyImage)
            ->runAction(thenNext(e2d::Spawn::createWithTwoActions(
                e2d::EaseSineIn::create(e2d::MoveBy::create(0.6f, e2d::Vec2(0.0f, -64.0f))),
                e2d::FadeTo::create(0.6f, 0))));
    }
    else if (effect == "ジュリィ復活")
    {
        if (need(kEffectTrueJulieId))
        {
            revive(character);
        }
    }
    else if (effect == "全員ジャンプ")
    {
        // Walkers from this list that are not on the stage are passed over silently, unlike with
        // placedCharacter, so one script row fits any cast.
        for (unsigned id : {1u, 3u, 4u, 5u, 6u, kEffectHeroId})
        {
            for (const CEventDotCharacter::Unit& unit : characters_->getUnits())
            {
                if (unit.id == id)
                {
                    unit.character->runAction(e2d::JumpBy::create(0.3f, e2d::Vec2::ZERO, 40.0f, 1));
                }
            }
        }
        // The jumps carry no continuation. This delay of 0.5 seconds on the screen outlasts their
        // 0.3, so the script resumes with everyone landed, even if nobody was there to jump.
        runAction(thenNext(e2d::DelayTime::create(0.5f)));
    }
    else
    {
        logRow("unknown effect " + quotedCell(effect));
    }
}

// Brings Julie back behind a white flash: she is hidden, the stage turns white in two seconds, the
// scenery changes under cover, and it clears again in two more. The particles are decoration, and
// the sequence goes on without them.
void CEventScreen::revive(e2d::Node* julie)
{
    julie->setVisible(false);
    CArborSound::playSe(CArborSound::Se::CookingSuccess, 1.0f);
    // Kept for both particle systems, the second of which is made only after the fade.
    const e2d::Vec2 at = julie->getPosition();
    if (e2d::ParticleSystemQuad* wings = makeParticles("splash_wing.plist"))
    {
        if (e2d::Texture2D* gold = e2d::Director::getInstance()->getTextureCache()->addImage(kEffectWingImage))
        {
            wings->setTexture(gold);
        }
        else
        {
            logRow(std::string("no picture ") + quotedCell(kEffectWingImage));
        }
        wings->setPosition(at);
        // The burst removes itself when it ends, since nothing keeps a pointer or a tag for it.
        wings->setAutoRemoveOnFinish(true);
        stage_->addChild(wings);
    }
    // The continuation is created now but passed on to the second fade, so the row waits for both.
    // Taken inside the callback it would come too late, and the loop would already have run the
    // next row.
    stage_->fadeOut(e2d::Color3B(255, 255, 255), 255, 2.0f, [this, julie, at, next = continuation()] {
        if (e2d::ParticleSystemQuad* recovery = makeParticles("adviser_recover.plist"))
        {
            recovery->setPosition(at);
            if (e2d::Node* parent = julie->getParent())
            {
                // Added beside Julie under the same parent, because the saved position is only
                // valid there.
                parent->addChildAtZOrder(recovery, kEffectBehindEveryoneZOrder);
            }
        }
        if (e2d::Node* leaves = stage_->getChildByTag(kFallingLeavesTag))
        {
            leaves->removeFromParent();
        }
        julie->setVisible(true);
        stage_->fadeIn(2.0f, next);
    });
}

// Ends the event, after the last row or earlier. A second call does nothing. Both endings run
// through stage fades and reach leave later, so the screen still exists for a while after this
// returns.
void CEventScreen::finish()
{
    if (finishing_)
    {
        return;
    }
    // Set before the fades start, so a continuation still under way from the last row can no
    // longer advance the script.
    finishing_ = true;
    pending_ = 0;
    const e2d::Color3B black(0, 0, 0);
    // No background was changed, so there is no scenery to cover: the stage clears in 0.1 seconds,
    // the window closes, and the screen leaves 0.2 seconds later.
    if (backgroundUnchanged_)
    {
        pictures_->hideCharacters();
        stage_->fadeIn(0.1f, [this] {
            forgetTalkWindow(true);
            scheduleCallbackOnce([this](float) { leave(false); }, 0.2f, "finish2");
        });
        return;
    }
    forgetTalkWindow(true);
    pictures_->hideCharacters();
    // Effects, walkers, sprites and background are taken away only once the stage is fully black,
    // so nobody sees them disappear. The half-second fade-in then uncovers what is left.
    stage_->fadeOut(black, 255, 1.0f, [this] {
        for (int tag : {kFallingLeavesTag, kEffectTag})
        {
            if (e2d::Node* effect = stage_->getChildByTag(tag))
            {
                effect->removeFromParent();
            }
        }
        characters_->setVisible(false);
        sprites_->setVisible(false);
        stage_->change("");
        stage_->fadeIn(0.5f, [this] { leave(true); });
    });
}

// The last step of both endings, guarded so that the callback runs once. The callback comes before
// the screen is removed, so it still finds the screen in place.
void CEventScreen::leave(bool removeStage)
{
    if (finished_)
    {
        return;
    }
    finished_ = true;
    // The callback may drop the other references to the screen, and removeFromParent drops the
    // parent's, so this one keeps the members valid to the end.
    retain();
    // Moved to a local first, so the member is already empty while the callback runs, and whatever
    // the callback captured is freed on return.
    std::function<void()> callback = std::move(finishCallback_);
    finishCallback_ = nullptr;
    if (callback)
    {
        callback();
    }
    if (removeStage && stage_ != nullptr)
    {
        // The walkers and sprites are children of the stage and may go with it, so their pointers
        // are cleared together with the stage's.
        stage_->removeFromParent();
        stage_ = nullptr;
        characters_ = nullptr;
        sprites_ = nullptr;
    }
    removeFromParent();
    release();
}
