#pragma once
// Base of everything that lives in a scene (game objects and their components), and the weak
// handle that game code keeps instead of a pointer.
//
//   engine::Ref<Enemy> target = enemy;        // remember it
//   if (Enemy* e = target.Get()) e->Hurt(1);  // resolve on every use: null once destroyed
//
// Objects register in one slot table; a slot's generation is bumped when its object dies, so a
// stale handle reads as null instead of pointing at whatever took the slot. Main thread only.

#include <cstdint>
#include <string>

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Unique for the lifetime of the process; never reused.
    uint64_t GetInstanceID() const { return instanceId; }
    /// Name of the object (a component answers with its game object's name).
    virtual const std::string& name() const = 0;

    /// Slot and generation identifying this object in the slot table (used by Ref).
    uint32_t Slot() const { return slot; }
    uint32_t Generation() const { return generation; }
    /// The live object in `slot` if its generation still matches, else null.
    static Object* Resolve(uint32_t slot, uint32_t generation);

protected:
    Object();

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
    uint64_t instanceId = 0;
};

/// Weak handle to an Object of type T. Zeroed (default) means null. Cheap to copy.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, as a pointer would be
        if (object) {
            slot = object->Slot();
            generation = object->Generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : slot(other.RawSlot()), generation(other.RawGeneration()) {}

    /// The object, or null once it has been destroyed.
    T* Get() const { return static_cast<T*>(Object::Resolve(slot, generation)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// True when the handle once pointed at something (even if it is gone now).
    bool WasSet() const { return generation != 0; }
    void Reset() { slot = generation = 0; }

    friend bool operator==(const Ref& a, const Ref& b) {
        return a.slot == b.slot && a.generation == b.generation;
    }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    uint32_t RawSlot() const { return slot; }
    uint32_t RawGeneration() const { return generation; }

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
};

}  // namespace engine
