#pragma once
// Partners that a mode's manager offers the views and the player, declared here so the interface
// layer reaches them without depending on the mode:
//
//   class FlyCarModeMgr : public engine::Component, public IFlyCarPartner {
//       void Awake() override { Partners::Register<IFlyCarPartner>(*this); }
//       ...
//   };
//   if (IFlyCarPartner* fly = Partners::Find<IFlyCarPartner>()) degree = fly->GetCurrentBossDegreeOfDamage();

#include <cstdint>
#include <string>

namespace engine {
class Transform;
}  // namespace engine

namespace game {

/// The flying-car mode's manager (FlyCar scenes only); the death view asks it how far the giant is
/// torn down and where the player comes back.
class IFlyCarPartner {
public:
    /// The live giant's degree of damage in percent; -1 when no giant stands (it was destroyed).
    virtual int32_t GetCurrentBossDegreeOfDamage() = 0;
    /// Pays the reached damage steps of the live giant and says what was paid (asked only when
    /// the degree is not negative).
    virtual std::string GetCurrentBossDegreeOfDamageReward() = 0;
    /// Where the player comes back after a flying-car revive; null when the scene has none.
    virtual engine::Transform* RevivePoint() = 0;

protected:
    ~IFlyCarPartner() = default;
};

/// The GardenWar faction battle's manager (GardenWar scenes only); the HUD's join buttons pick a side
/// through it.
class IFactionJoinPartner {
public:
    /// Joins `faction` (1 allies, 2 enemies) and opens the battle's selection panel.
    virtual void JoinSide(int32_t faction) = 0;

protected:
    ~IFactionJoinPartner() = default;
};

}  // namespace game
