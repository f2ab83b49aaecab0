/*
 * Plays the game's music and effects by number, on top of the player that talks to the engine. Two
 * tables turn numbers into file names, and changeBgm and playSeEx ask the config part for its
 * switches and volumes whenever they run. Those volumes only decide here whether a sound starts;
 * loudness is set through the base class's setters. The static calls forward to the single
 * instance, which remembers the current music and queues the ordinary effects.
 */
#include "common/sound/CArborSound.h"

#include "audio/SimpleAudioEngine.h"
#include "common/CommonDefines.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUtility.h"

namespace {
CArborSound::SeObserver& seObserver()
{
    static CArborSound::SeObserver observer;
    return observer;
}

// Indexed by the Bgm value, so the order must follow the enum; entry 0 stands for no music.
const char* const kBgmFiles[CArborSound::kBgmCount] = {
    "",
    "bgm_main_1.mp3",
    "bgm_main_2.mp3",
    "bgm_story.mp3",
    "bgm_comedy.mp3",
    "bgm_serious.mp3",
    "bgm_kindness.mp3",
    "bgm_arbor.mp3",
    "bgm_dungeon.mp3",
    "jingle_cooking.mp3",
    "jingle_rankup.mp3",
};

// Indexed by the Se value: a new effect needs its enum entry, its file at the same place and a
// higher kSeCount.
const char* const kSeFiles[CArborSound::kSeCount] = {
    "se_click.wav",       "se_pick.wav",        "se_step.wav",       "se_open.wav",
    "se_finish.wav",      "se_bubble.wav",      "se_break.wav",      "se_punyon.wav",
    "se_eat.wav",         "se_register.wav",    "se_heal.wav",       "se_toaster.wav",
    "se_smoke.mp3",       "se_gong.mp3",        "se_sheep.mp3",      "se_wind.mp3",
    "se_brake.mp3",       "se_kira.mp3",        "se_spring.mp3",     "se_charge.mp3",
    "se_magic.mp3",       "se_kime.mp3",        "se_jump.wav",       "se_leaf.mp3",
    "se_run.mp3",         "se_bird.mp3",        "se_song.mp3",       "se_dog.mp3",
    "se_cooking_success.mp3", "se_cooking_failure.mp3", "se_rainbow.mp3", "se_car_close.mp3",
    "se_car_idle_1.mp3",  "se_car_idle_2.mp3",  "se_car_start_1.mp3", "se_car_start_2.mp3",
    "se_car_start_3.mp3", "se_car_start_4.mp3", "se_bell.mp3",       "se_dragon.mp3",
    "se_page.mp3",        "se_key.mp3",         "se_heart.mp3",
};

CSavedataConfig* config()
{
    return CSavedataUtility::getSavedataConfig();
}
} // namespace

CArborSound::CArborSound()
{
    // The base constructor only schedules the fade step; this call hands the engine its starting
    // volumes.
    setVolume(1.0f);
}

const char* CArborSound::getBgmFile(Bgm bgm)
{
    const int index = static_cast<int>(bgm);
    return index > 0 && index < kBgmCount ? kBgmFiles[index] : "";
}

const char* CArborSound::getSeFile(Se se)
{
    const int index = static_cast<int>(se);
    return index >= 0 && index < kSeCount ? kSeFiles[index] : "";
}

void CArborSound::changeBgm(Bgm bgm, bool loop)
{
    if (config()->isBgm() && config()->getBgmVolume() > 0.0f)
    {
        // The loop flag is not compared: asking for the current music with another flag changes
        // nothing.
        if (bgm == currentBgm)
        {
            return;
        }
        playBgmFileWithLoop(getBgmFile(bgm), loop);
        currentBgm = bgm;
        return;
    }
    // Forgetting the number lets the same music start again once it is switched back on; otherwise
    // the check above would return early.
    currentBgm = Bgm::None;
    CSoundPlayer::stopBgm();
}

void CArborSound::stopBgm()
{
    CSoundPlayer::stopBgm();
    currentBgm = Bgm::None;
}

void CArborSound::resumeBgm()
{
    CSoundPlayer::resumeBgm();
    if (!isBgmPlaying() && currentBgm != Bgm::None)
    {
        const Bgm bgm = currentBgm;
        // Cleared first, since changeBgm returns at once for the music it holds as current.
        currentBgm = Bgm::None;
        changeBgm(bgm, true);
    }
}

std::uint32_t CArborSound::playSeEx(Se se, float pitch, float gain, bool keep)
{
    if (!config()->isSe() || !(config()->getSeVolume() > 0.0f))
    {
        return 0;
    }
    e2daudio::SimpleAudioEngine* engine = e2daudio::SimpleAudioEngine::getInstance();
    // Tested before the new effect is added: with five queued, the sixth drops the first and the
    // queue is back at five. Effects that ended by themselves stay queued until then.
    if (seQueue.size() > kSeQueueLimit)
    {
        const QueuedSe oldest = seQueue.front();
        seQueue.pop_front();
        // An id names a source, which may have ended its effect or moved on to another sound
        // since: only the queue's own effect, still playing, is cut.
        if (engine->getEffectStartCount(oldest.soundId) == oldest.startCount && engine->isEffectPlaying(oldest.soundId))
        {
            stopSe(oldest.soundId);
        }
    }
    const std::uint32_t soundId = playSeFileWithOptions(getSeFile(se), false, pitch, gain);
    if (seObserver())
    {
        seObserver()(se, gain, keep, soundId);
    }
    // A kept effect stays out of the queue, so the limit does not count it.
    if (keep)
    {
        return soundId;
    }
    // The count is read after the start, so it belongs to this effect and not to the source's
    // former one.
    seQueue.push_back(QueuedSe{soundId, engine->getEffectStartCount(soundId)});
    return 0;
}

std::vector<std::uint32_t> CArborSound::getQueuedSeIds() const
{
    std::vector<std::uint32_t> ids;
    for (const QueuedSe& queued : seQueue)
    {
        ids.push_back(queued.soundId);
    }
    return ids;
}

void CArborSound::preloadAllSe()
{
    for (const char* file : kSeFiles)
    {
        unloadSeFile(file);
    }
    for (const char* file : kSeFiles)
    {
        preloadSeFile(file);
    }
}

void CArborSound::playBgm(Bgm bgm)
{
    getInstance()->changeBgm(bgm, true);
}

void CArborSound::playBgmWithLoop(Bgm bgm, bool loop)
{
    getInstance()->changeBgm(bgm, loop);
}

void CArborSound::stopCurrentBgm()
{
    getInstance()->stopBgm();
}

void CArborSound::setSeObserverForTest(SeObserver observer)
{
    // An empty function takes the observer off, as playSeEx tests it before calling.
    seObserver() = std::move(observer);
}

void CArborSound::playSe(Se se, float gain)
{
    getInstance()->playSeEx(se, 1.0f, gain, false);
}

void CArborSound::playSeWithPitch(Se se, float pitch, float gain)
{
    getInstance()->playSeEx(se, pitch, gain, false);
}
