#pragma once
// A part of a streamed building that does its waking work in steps the streaming paces, instead of
// all at once in the frame the building is switched on: work for the workers well before its turn,
// and the main thread's share in a frame of its own after it has been switched on.
//
//   class Source final : public engine::Component, public game::IStreamedBuilding {
//       void Prepare() override { job = Jobs().Schedule("Parse", ...); }   // still asleep
//       void Wake() override { job.Complete(); Assign(...); }            // awake, its frame
//   };
//
// CityDynamicLoad calls both on every component of a building that implements this.

namespace game {

class IStreamedBuilding {
public:
    /// Some buildings ahead of this one's turn, while it is (normally) still inactive: start the
    /// work that can run on the workers. A second call does nothing.
    virtual void Prepare() = 0;
    /// After the building's turn has switched it on, in a frame shared with few others: the main
    /// thread's share of bringing it to life. Comes after Prepare; a second call does nothing.
    virtual void Wake() = 0;

protected:
    ~IStreamedBuilding() = default;
};

}  // namespace game
