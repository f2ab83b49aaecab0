#pragma once

#include "data/CDatabaseEvent.h"
#include "scene/Node.h"
#include "scenes/event/CMessageLogWindow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CEventCharacterPicture;
class CEventDotCharacter;
class CEventSprite;
class CEventStage;
class CTalkWindow;
namespace e2d {
class ParticleSystemQuad;
}

// Plays one event script over whatever it is added to, taking every touch while it exists. Rows
// run one after another; a row either continues at once or leaves exactly one continuation
// (a fade, a walk, a message closed by the player, a delay) that runs the next. When the rows are
// used up the screen fades out, runs the finish callback once and leaves its parent. A bad row is
// logged and passed over. Stage and pictures layer are children; the talk window is retained
// while a message is up.
class CEventScreen : public e2d::Node
{
public:
    static constexpr int kTalkWindowZOrder = 1;
    // How far the pictures' layer stands above the screen's origin: a picture's lower edge behind
    // the talk window, its face above the window's name plate.
    static constexpr float kPictureLift = 75.0f;
    static constexpr unsigned char kDimOpacity = 64;

    // Autoreleased; null on failure.
    static CEventScreen* create();
    ~CEventScreen() override;
    bool init() override;

    // Copies the rows of the script (one event number).
    void setEventData(const std::vector<CEventData>& rows);
    const std::vector<CEventData>& getEventData() const { return rows_; }
    // Starts the script; onFinish runs once, when it has ended. A screen plays once.
    void play(std::function<void()> onFinish);

    // What is wrong with the row as written (code, keywords, numbers), or empty when it is good.
    // Assets are checked as the row runs.
    static std::string checkRow(const CEventData& row);

    // The keyword tables; false for a text outside the table.
    static bool characterIdOf(const std::string& name, std::uint32_t& id);
    static int musicIdOf(const std::string& keyword);

    // The commands, one per code.
    void fadeIn(const CEventData& row);
    void fadeOut(const CEventData& row);
    void changeBackground(const CEventData& row);
    void moveBackground(const CEventData& row);
    void putCharacter(const CEventData& row);
    void setCharacterSpeed(const CEventData& row);
    void moveCharacter(const CEventData& row);
    void characterAction(const CEventData& row);
    void characterEmotion(const CEventData& row);
    void legendStuff(const CEventData& row);
    void showSprite(const CEventData& row);
    void moveSprite(const CEventData& row);
    void showMessage(const CEventData& row);
    void hideMessage();
    void wait(const CEventData& row);
    void playBGM(const CEventData& row);
    void playSE(const CEventData& row);
    void special(const CEventData& row);

    // Runs rows until one leaves a continuation or the script ends; constant stack depth.
    void nextCommand();
    void finish();

    // The name and text a message row shows (after the player-name and funds substitutions).
    static std::string speakerName(const std::string& written);
    static std::string messageText(const std::string& written);

    // Set by the owner after the rows and before play.
    std::uint32_t branch = 0;
    // When set, play dims the covered scene to black at opacity 64 before the first row.
    bool dimOnPlay = false;
    // Every message shown, as shown.
    std::vector<CMessageLogWindow::LogUnit> messageLog;

    CEventStage* getStage() const { return stage_; }
    CEventDotCharacter* getCharacters() const { return characters_; }
    CEventSprite* getSprites() const { return sprites_; }
    CEventCharacterPicture* getPictures() const { return pictures_; }
    CTalkWindow* getTalkWindow() const { return talkWindow_; }
    std::uint32_t getProgramCounter() const { return programCounter_; }
    bool isBackgroundUnchanged() const { return backgroundUnchanged_; }
    bool isFinished() const { return finished_; }
    // The continuation waited for, 0 for none.
    std::uint64_t getPendingSerial() const { return pending_; }

private:
    CEventScreen() = default;

    // A continuation that runs the next row once; any earlier one goes stale.
    std::function<void()> continuation();
    void runContinuation(std::uint64_t serial);
    // Logs a problem of the row being run.
    void logRow(const std::string& problem) const;
    // The walking character placed by the script, or null (logged) when it never was.
    e2d::Node* placedCharacter(unsigned id) const;
    // A particle system with the grouped position type, or null (logged).
    e2d::ParticleSystemQuad* makeParticles(const char* file) const;
    // Julie's true form comes back through a white flash; the next row follows the second fade.
    void revive(e2d::Node* julie);
    void runRow(const CEventData& row);
    void forgetTalkWindow(bool close);
    // The end of the long finish: the callback, then the screen leaves.
    void leave(bool removeStage);

    CEventStage* stage_ = nullptr;               // a child
    CEventDotCharacter* characters_ = nullptr;   // a child of the stage
    CEventSprite* sprites_ = nullptr;            // a child of the stage
    CEventCharacterPicture* pictures_ = nullptr; // a child
    CTalkWindow* talkWindow_ = nullptr;          // retained; a child while up
    std::vector<CEventData> rows_;
    std::uint32_t programCounter_ = 0;
    bool backgroundUnchanged_ = true;
    std::function<void()> finishCallback_;
    bool played_ = false;
    bool finishing_ = false;
    bool finished_ = false;
    // The loop of nextCommand is running; a continuation resumed inside it only asks for more.
    bool inLoop_ = false;
    bool runAgain_ = false;
    std::uint64_t serial_ = 0;
    std::uint64_t pending_ = 0;
    // The row being run, for the log.
    std::uint32_t currentRow_ = 0;
    // The money box of "お金出す" is out and not yet handed over.
    bool moneyOut_ = false;
};
