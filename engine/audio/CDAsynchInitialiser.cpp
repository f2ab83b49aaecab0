/*
 * Runs one call to CDAudioManager::sharedManager on its own thread, started by the constructor and
 * joined by the destructor.
 */
#include "audio/CDAsynchInitialiser.h"

#include "audio/CDAudioManager.h"

CDAsynchInitialiser::CDAsynchInitialiser() : thread_([this]() { main(); }) {}

CDAsynchInitialiser::~CDAsynchInitialiser()
{
    wait();
}

void CDAsynchInitialiser::wait()
{
    // A thread cannot join itself, and a second wait() finds nothing joinable.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void CDAsynchInitialiser::main()
{
    CDAudioManager::sharedManager(false);
}
