#pragma once

// Base of the game's lazily created singletons. The instance is created on the first getInstance
// and lives until the process ends; only tests destroy it, to start the next test afresh.
template <typename T> class TSingleton
{
public:
    static T* getInstance()
    {
        if (mpInstance == nullptr)
        {
            mpInstance = new T();
        }
        return mpInstance;
    }

    // Whether the instance exists; a destructor asks before it reaches a singleton that may be gone.
    static bool hasInstance() { return mpInstance != nullptr; }

    // For tests only: the game never destroys a singleton.
    static void destroyInstanceForTest()
    {
        delete mpInstance;
        mpInstance = nullptr;
    }

protected:
    TSingleton() = default;
    virtual ~TSingleton() = default;

    static inline T* mpInstance = nullptr;
};
