#pragma once
// What the player reads from the on-screen movement joystick: two axes in -1..1. The joystick of
// the interface layer implements it; the player controller finds it on the object it is given.

namespace game {

class IMoveAxes {
public:
    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;

protected:
    ~IMoveAxes() = default;
};

}  // namespace game
