#pragma once
// What the player's code asks of subsystems above it, each of which may be absent from a scene:
// the city tutorial (the guide sequencer) and the faction battle. They register with
// game::Partners when they wake.
//
//   if (IGuidePartner* guide = Partners::Find<IGuidePartner>(); guide && guide->IsGuiding()) ...

namespace game {

/// The city tutorial's sequencer.
class IGuidePartner {
public:
    /// The tutorial runs now.
    virtual bool IsGuiding() const = 0;
    /// The group and the step within it the tutorial stands at.
    virtual int GroupIndex() const = 0;
    virtual int StepIndex() const = 0;
    /// Moves the tutorial on by one step.
    virtual void NextStep() = 0;

protected:
    ~IGuidePartner() = default;
};

/// The faction battle of the GardenWar mode.
class IFactionBattlePartner {
public:
    /// Moves the player to the other side (allies to enemies, enemies to allies).
    virtual void SwitchPlayerSide() = 0;
    /// The battle is being fought (not over).
    virtual bool IsFighting() const = 0;

protected:
    ~IFactionBattlePartner() = default;
};

}  // namespace game
