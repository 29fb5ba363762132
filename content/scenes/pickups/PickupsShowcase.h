#pragma once
// "PickupsShowcase": a dev scene on the Arena's ground with two weapon holders (one asking for a
// video), the money cage and a guarded diamond in front of a fixed camera. After a second a visitor
// touches the diamond, its guardians come out and the camera pulls back to show them.

namespace content {

/// Registers the scene under the name "PickupsShowcase".
void RegisterPickupsShowcaseScene();

}  // namespace content
