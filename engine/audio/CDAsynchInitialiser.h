#pragma once

#include <thread>

// Creates the shared audio manager on a thread of its own.
class CDAsynchInitialiser
{
public:
    CDAsynchInitialiser();
    // Waits for the thread.
    ~CDAsynchInitialiser();
    CDAsynchInitialiser(const CDAsynchInitialiser&) = delete;
    CDAsynchInitialiser& operator=(const CDAsynchInitialiser&) = delete;

    void wait();

private:
    void main();

    std::thread thread_;
};
