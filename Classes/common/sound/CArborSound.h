#pragma once

#include "common/sound/CSoundPlayer.h"
#include "library/TSingleton.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The game's sound manager: numbered music and effects, the player's switches and volumes from
// the config save part, no restart of the music already current, and a queue that keeps at most
// five ordinary effects sounding. Created on first use, never destroyed during a run.
class CArborSound : public CSoundPlayer, public TSingleton<CArborSound>
{
public:
    using TSingleton<CArborSound>::getInstance;

    enum class Bgm : int
    {
        None = 0,
        Main1 = 1,
        Main2 = 2,
        Story = 3,
        Comedy = 4,
        Serious = 5,
        Kindness = 6,
        Arbor = 7,
        Dungeon = 8,
        JingleCooking = 9,
        JingleRankup = 10,
    };
    static constexpr int kBgmCount = 11;

    // Effect 0 is the common button click.
    enum class Se : int
    {
        Click = 0,
        Pick,
        Step,
        Open,
        Finish,
        Bubble,
        Break,
        Punyon,
        Eat,
        Register,
        Heal,
        Toaster,
        Smoke,
        Gong,
        Sheep,
        Wind,
        Brake,
        Kira,
        Spring,
        Charge,
        Magic,
        Kime,
        Jump,
        Leaf,
        Run,
        Bird,
        Song,
        Dog,
        CookingSuccess,
        CookingFailure,
        Rainbow,
        CarClose,
        CarIdle1,
        CarIdle2,
        CarStart1,
        CarStart2,
        CarStart3,
        CarStart4,
        Bell,
        Dragon,
        Page,
        Key,
        Heart,
    };
    static constexpr int kSeCount = 43;
    // Ordinary effects beyond this many queued cut the oldest.
    static constexpr std::size_t kSeQueueLimit = 4;

    // The file of a music or effect number; "" for none or a number outside the table.
    static const char* getBgmFile(Bgm bgm);
    static const char* getSeFile(Se se);

    // Plays the music unless it is already current (even paused); with music off or its volume
    // at 0 the music stops and is forgotten.
    void changeBgm(Bgm bgm, bool loop);
    void stopBgm() override;
    // Resumes; when nothing plays then, the current music starts again from the beginning.
    void resumeBgm() override;
    // 0 with effects off or their volume at 0. A kept effect returns its id and is the caller's
    // to stop; an ordinary one is queued and 0 returned.
    std::uint32_t playSeEx(Se se, float pitch, float gain, bool keep);
    // Unloads, then preloads again, every effect in table order.
    void preloadAllSe();

    Bgm getCurrentBgm() const { return currentBgm; }
    // The ids of the queued effects, oldest first.
    std::vector<std::uint32_t> getQueuedSeIds() const;

    static void playBgm(Bgm bgm);
    static void playBgmWithLoop(Bgm bgm, bool loop);
    static void stopCurrentBgm();
    static void playSe(Se se, float gain = 1.0f);
    static void playSeWithPitch(Se se, float pitch, float gain);

    // Tests hear every effect that plays: its number, gain, whether it is kept, and its id.
    using SeObserver = std::function<void(Se se, float gain, bool keep, std::uint32_t soundId)>;
    static void setSeObserverForTest(SeObserver observer);

    ~CArborSound() override = default;

private:
    friend class TSingleton<CArborSound>;
    CArborSound();

    // An effect started by the queue: the id and its source's start count at the time, so the
    // queue can tell its own effect from a later one on the same source.
    struct QueuedSe
    {
        std::uint32_t soundId = 0;
        std::uint32_t startCount = 0;
    };

    Bgm currentBgm = Bgm::None;
    std::deque<QueuedSe> seQueue;
};
