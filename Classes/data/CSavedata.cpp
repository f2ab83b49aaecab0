/*
 * Saves and loads the game's save parts as one unit. A save gives the chosen parts a common new
 * generation, writes their files, and then commits their texts and that generation to the settings
 * store together. Loading reads the committed generation first and passes it to each part, or lets
 * the parts load on their own when there is no record. The generation counters, the recorded flag
 * and the adopted copies carry what a load found into the next save, so a load has to come first.
 */
#include "data/CSavedata.h"

#include "core/Log.h"
#include "core/Ref.h"
#include "core/UserDefault.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataTime.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <system_error>

CSavedata::CSavedata()
{
    createParts();
}

CSavedata::~CSavedata()
{
    releaseParts();
}

std::vector<CSavedataBase*> CSavedata::getParts() const
{
    // This order is also the order in which parts are loaded and written.
    return {user_, story_, shop_, mission_, upgrade_, order_,       neoStuff_,
            food_, talk_,  time_, log_,     achievement_, config_};
}

template <typename F> void CSavedata::forEachPart(F f) const
{
    for (CSavedataBase* part : getParts())
    {
        if (part != nullptr)
        {
            f(part);
        }
    }
}

namespace {

// The generation in the commit record: decimal digits; anything else counts as 0.
std::uint32_t parseGeneration(const std::string& text)
{
    std::uint32_t generation = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), generation);
    // The whole text must be a number that fits: "12" gives 12, while "12x", an empty text and
    // 4294967296 give 0.
    return error == std::errc() && end == text.data() + text.size() ? generation : 0;
}

} // namespace

bool CSavedata::save(bool force)
{
    // Until a load the parts hold just their defaults, which would replace the player's stored
    // values.
    if (!loaded_)
    {
        return false;
    }
    std::vector<CSavedataBase*> parts;
    forEachPart(
        [&parts, force](CSavedataBase* part)
        {
            if (force || part->isDirty())
            {
                parts.push_back(part);
            }
        });
    if (parts.empty())
    {
        return true;
    }
    // Has to precede the file writes: without a record a load takes the parts one by one, so a
    // stop halfway through would mix new files with old ones.
    if (!recorded_ && !commitRecord())
    {
        return false;
    }
    // Never a generation a file may already carry, also from a save that did not commit.
    const std::uint32_t generation = std::max(highest_, committed_) + 1;
    // Raised before anything is written, so a failed attempt uses up its number: with 7 committed,
    // a failed save takes 8 and the next one 9.
    highest_ = generation;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<bool> written;
    std::string failure;
    std::size_t failedFiles = 0;
    for (CSavedataBase* part : parts)
    {
        const std::string text = part->makeSaveText(generation);
        std::string error;
        // A failed file does not end the loop, because the text still goes into the store with the
        // others.
        written.push_back(e2d::writeFileAtomically(part->getFilePath(), text.data(), text.size(), &error));
        // The counter rises only for failed writes, and only the first error is kept for the log.
        if (!written.back() && failedFiles++ == 0)
        {
            failure = error;
        }
        entries.emplace_back(part->getFileName(), text);
    }
    // Goes in the same call as the texts, so the store never names a generation without holding
    // its parts.
    entries.emplace_back(kCommitKey, std::to_string(generation));
    e2d::UserDefault* store = e2d::UserDefault::getInstance();
    std::string storeFailure = "no settings store";
    if (store == nullptr || !store->setStringsForKeys(entries, &storeFailure))
    {
        e2d::log("CSavedata: save %u failed (%s); the last whole save stays", generation, storeFailure.c_str());
        // No part has been marked saved yet, so files already written are written again by the
        // next save.
        return false;
    }
    committed_ = generation;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        // A part whose file failed stays dirty and is picked up again by the next save, even
        // without force.
        if (written[i])
        {
            parts[i]->markSaved();
        }
    }
    if (failedFiles > 0)
    {
        e2d::log("CSavedata: save %u: %zu part file(s) not written (%s); the settings store holds the whole save",
                 generation, failedFiles, failure.c_str());
    }
    return failedFiles == 0;
}

bool CSavedata::commitRecord()
{
    // Everything stored so far counts as committed: a file newer than the store's copy was taken
    // by the load, and goes into the store with the record.
    std::vector<std::pair<std::string, std::string>> entries = adopted_;
    // Uses the highest generation found, so no part loaded so far is newer than the record. With
    // parts at 3 and 5 it stores 5, and the save that follows takes 6.
    entries.emplace_back(kCommitKey, std::to_string(highest_));
    e2d::UserDefault* store = e2d::UserDefault::getInstance();
    std::string failure = "no settings store";
    if (store == nullptr || !store->setStringsForKeys(entries, &failure))
    {
        e2d::log("CSavedata: the save failed (%s); the last whole save stays", failure.c_str());
        return false;
    }
    // Changed only after the store accepted the entries; after a refusal adopted_ is still
    // complete for the next try.
    recorded_ = true;
    committed_ = highest_;
    adopted_.clear();
    return true;
}

bool CSavedata::load()
{
    e2d::UserDefault* store = e2d::UserDefault::getInstance();
    const std::string record = store != nullptr ? store->getStringForKey(kCommitKey, "") : std::string();
    // Whether a record exists is kept apart from its number, because 0 also results from a missing
    // one.
    recorded_ = !record.empty();
    committed_ = parseGeneration(record);
    highest_ = committed_;
    adopted_.clear();
    bool loadedAll = true;
    forEachPart(
        [this, &loadedAll](CSavedataBase* part)
        {
            // The part's load stands left of the &&, so it still runs after an earlier part has
            // failed.
            loadedAll = (recorded_ ? part->loadCommitted(committed_) : part->load()) && loadedAll;
            // A part can carry a higher number than the record, left by a save that wrote files
            // but did not commit.
            highest_ = std::max(highest_, part->getSequence());
            if (!recorded_ && !part->getTextTakenFromFile().empty())
            {
                adopted_.emplace_back(part->getFileName(), part->getTextTakenFromFile());
            }
        });
    loaded_ = true;
    return loadedAll;
}

void CSavedata::createParts()
{
    // Drops the references held so far before the fields are overwritten. Pointers fetched earlier
    // through the getters must be fetched again.
    releaseParts();
    user_ = new CSavedataUser();
    story_ = new CSavedataStory();
    shop_ = new CSavedataShop();
    mission_ = new CSavedataMission();
    upgrade_ = new CSavedataUpgrade();
    order_ = new CSavedataOrder();
    neoStuff_ = new CSavedataNeoStuff();
    food_ = new CSavedataFood();
    talk_ = new CSavedataTalk();
    time_ = new CSavedataTime();
    log_ = new CSavedataLog();
    achievement_ = new CSavedataAchievement();
    config_ = new CSavedataConfig();
}

void CSavedata::releaseParts()
{
    // A part added to the class needs a line here, in createParts and in getParts, or it is leaked
    // or left out of saving.
    e2d::safeReleaseNull(user_);
    e2d::safeReleaseNull(story_);
    e2d::safeReleaseNull(shop_);
    e2d::safeReleaseNull(mission_);
    e2d::safeReleaseNull(upgrade_);
    e2d::safeReleaseNull(order_);
    e2d::safeReleaseNull(neoStuff_);
    e2d::safeReleaseNull(food_);
    e2d::safeReleaseNull(talk_);
    e2d::safeReleaseNull(time_);
    e2d::safeReleaseNull(log_);
    e2d::safeReleaseNull(achievement_);
    e2d::safeReleaseNull(config_);
}
