#pragma once
// What the sandbox manager asks of a placed portal. The portal's component implements it besides
// engine::Component, so the manager finds it on a spawned object with GetComponent and never
// includes the portal gun's module (which sits above it and calls it back):
//
//   class PortalItem : public engine::Component, public ISandboxPortal {
//       void Init() override;   // listens, faces its partner
//   };

namespace game {

/// A placed portal.
class ISandboxPortal {
public:
    /// Starts the portal right after it was taken from the pool.
    virtual void Init() = 0;

protected:
    ~ISandboxPortal() = default;
};

}  // namespace game
