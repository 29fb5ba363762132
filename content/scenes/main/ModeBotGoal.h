#pragma once
// What a mode's automatic player is after, for the menu bot that plays a mode until it is reached
// (a won battle, a broken cage, a destroyed giant, a finished tutorial). A mode's bot implements it
// and registers with game::Partners while it plays:
//
//   void MonkeyBot::OnEnable() { game::Partners::Register<IModeBotGoal>(*this); }
//   bool GoalReached() const override { return goal == Goal::Free; }

#include <string>

namespace content {

class IModeBotGoal {
public:
    /// The mode's goal is reached.
    virtual bool GoalReached() const = 0;
    /// One line on what was reached (for the log).
    virtual std::string GoalSummary() const = 0;

protected:
    ~IModeBotGoal() = default;
};

/// Takes a picture of the moment a mode's goal is reached, for a bot run asked for a screenshot (the
/// app registers one): the menu bot calls it with the mode's scene name as each goal is reached.
class IGoalPictures {
public:
    virtual void TakeGoalPicture(const std::string& mode) = 0;

protected:
    ~IGoalPictures() = default;
};

}  // namespace content
