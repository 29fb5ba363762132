/*
 * Keeps one process-wide copy of the launch options, which SetLaunch replaces whole.
 */
#include "content/launch/Launch.h"

namespace content {
namespace {
LaunchOptions gLaunch;
}  // namespace

const LaunchOptions& Launch() {
    return gLaunch;
}
void SetLaunch(const LaunchOptions& options) {
    gLaunch = options;
}

}  // namespace content
