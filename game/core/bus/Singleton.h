#pragma once
// The lazily created single instance of a plain (non-scene) class.
//
//   class GameMsg : public Singleton<GameMsg> { ... };
//   GameMsg& bus = GameMsg::Instance();   // created at the first read, kept for the whole process
//
// A class that also derives from IInitable gets its Init() called once, right after creation.

#include <type_traits>

namespace game {

/// One-time initialisation hook of a singleton, run right after its creation.
class IInitable {
public:
    virtual ~IInitable() = default;
    /// Runs once, at the first read of Singleton<T>::Instance(). Reading Instance() from here
    /// returns the object being initialised.
    virtual void Init() = 0;
};

/// Single instance of T, created with T's default constructor at the first read and never destroyed
/// (main thread only, no locks, as the game's code expects).
template <class T>
class Singleton {
public:
    using IInitable = game::IInitable;

    /// The instance; the first call creates it (and runs its Init when T is an IInitable).
    static T& Instance() {
        if (instance == nullptr) {
            // Stored before Init runs, so that Init may itself read Instance().
            instance = new T();
            if constexpr (std::is_base_of_v<game::IInitable, T>)
                static_cast<game::IInitable*>(instance)->Init();
        }
        return *instance;
    }

protected:
    Singleton() = default;

private:
    // Intentionally never deleted: the instance lives until the process ends.
    static inline T* instance = nullptr;
};

}  // namespace game
