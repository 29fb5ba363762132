// Frame cost on software GL (llvmpipe through EGL) for a city block: ~400 buildings and 2000 debris
// cubes. Figures to quote are ratios within one run: shadows on against off, a view that culls most
// of the block against one that sees all of it, and frustum culling on the CPU against drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderGeometry.h"

namespace engine {
namespace {

// Holds the device, its three meshes, the draw list and the two cameras that the benchmarks below
// share. If the device cannot be created, the constructor stops early and leaves the list empty,
// so users must test `device` first.
struct CityBlock {
    std::unique_ptr<RenderDevice> device;
    MeshHandle building, debris, ground;
    RenderList list;
    CameraView overview, street;

    CityBlock() {
        Debug::SetConsoleLevel(LogLevel::Warning);
        OffscreenDef def;
        def.width = 1280;
        def.height = 720;
        if (const char* size = std::getenv("RUBBLE_SHADOW_MAP")) def.shadowMapSize = std::atoi(size);
        device = CreateOffscreenRenderDevice(def);
        if (!device) return;
        // A building is a box split into floors so that it costs what a meshed voxel building costs.
        MeshData b;
        for (int floor = 0; floor < 8; ++floor) {
            MeshData f = BuildBox({1, 1, 1}, Color{0.7f, 0.65f, 0.6f});
            // Each box's indices count from its own first vertex. The base is read before this
            // floor's vertices are appended: with n vertices per box, floor 2 starts at 2n.
            const uint32_t base = uint32_t(b.VertexCount());
            for (size_t i = 0; i < f.positions.size(); i += 3)
                f.positions[i + 1] += float(floor);
            b.positions.insert(b.positions.end(), f.positions.begin(), f.positions.end());
            b.normals.insert(b.normals.end(), f.normals.begin(), f.normals.end());
            b.colors.insert(b.colors.end(), f.colors.begin(), f.colors.end());
            for (uint32_t i : f.indices)
                b.indices.push_back(base + i);
        }
        // Has to follow the last append so that the bounds cover all eight floors.
        b.RecalculateBounds();
        building = device->MeshCreate(b.View());
        debris = device->MeshCreate(BuildBox({0.3f, 0.3f, 0.3f}, Color{0.5f, 0.4f, 0.3f}).View());
        ground = device->MeshCreate(BuildPlane(200, 200, 8).View());
        MeshDraw g;
        g.mesh = ground;
        list.meshes.push_back(g);
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z) {
                MeshDraw d;
                d.mesh = building;
                // The scale applies before the translation, so the position is not stretched. The
                // height factor runs from 1 to 5: x = 3, z = 4 gives 33 % 5 = 3, so a factor of 4
                // at (-56, 0.5, -48).
                d.localToWorld =
                    glm::scale(glm::translate(Matrix4x4(1), Vector3(x * 8 - 80, 0.5f, z * 8 - 80)),
                               Vector3(5, 1.0f + float((x * 7 + z * 3) % 5), 5));
                list.meshes.push_back(d);
            }
        // Rows of 50 along x, 40 rows along z: i = 1999 is column 49, row 39, at x = 72, z = 76.
        for (int i = 0; i < 2000; ++i) {
            MeshDraw d;
            d.mesh = debris;
            d.localToWorld =
                glm::translate(Matrix4x4(1), Vector3(float(i % 50) * 3 - 75, 0.15f, float(i / 50) * 4 - 80));
            list.meshes.push_back(d);
        }
        list.environment.fog.enabled = true;
        overview.position = {0, 90, -120};
        overview.rotation = LookRotation(Vector3(0, 0, 0) - overview.position);
        overview.farClipPlane = 500;
        // Copied first, so that settings not overridden below match the overview.
        street = overview;
        street.position = {-78, 2, -78};
        street.rotation = LookRotation({1, 0, 0.15f});
        street.fieldOfView = 50;
        street.farClipPlane = 150;
    }
    ~CityBlock() {
        // Without a device no mesh was created. Otherwise the meshes go here, while the device
        // member still exists.
        if (!device) return;
        device->MeshDestroy(building);
        device->MeshDestroy(debris);
        device->MeshDestroy(ground);
    }
};

// Built on the first call and kept until exit. Callers fetch it before their timing loop, so the
// setup is not measured.
CityBlock& Block() {
    static CityBlock block;
    return block;
}

void Frame(benchmark::State& state, bool shadows, bool streetView) {
    CityBlock& b = Block();
    if (!b.device) {
        state.SkipWithError("no EGL surfaceless context");
        return;
    }
    // The list is shared, so each run sets this itself instead of inheriting the previous
    // benchmark's value.
    b.list.environment.sun.shadows = shadows;
    const CameraView& cam = streetView ? b.street : b.overview;
    for (auto _ : state) {
        b.device->Render(cam, b.list);
        // Being inside the loop, the cost of the readback is part of each measured frame.
        b.device->ReadScreen();  // waits for the frame to finish
    }
    // Describes the last frame only, which is enough because camera and list stay the same
    // throughout the loop.
    const RenderStats s = b.device->LastStats();
    state.counters["drawn"] = double(s.meshesDrawn);
    state.counters["culled"] = double(s.meshesCulled);
    state.counters["triangles"] = double(s.triangles);
}

void BM_CityBlockOverviewShadows(benchmark::State& s) {
    Frame(s, true, false);
}
void BM_CityBlockOverviewNoShadows(benchmark::State& s) {
    Frame(s, false, false);
}
void BM_CityBlockStreetShadows(benchmark::State& s) {
    Frame(s, true, true);
}
BENCHMARK(BM_CityBlockOverviewShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CityBlockOverviewNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CityBlockStreetShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CullOnly(benchmark::State& state) {
    CityBlock& b = Block();
    // Nothing is drawn here, but the list is filled only when the device exists.
    if (!b.device) {
        state.SkipWithError("no EGL surfaceless context");
        return;
    }
    const Frustum f = Frustum::FromMatrix(ComputeCameraMatrices(b.street, 16.0f / 9).viewProjection);
    const Bounds box{{0, 0.5f, 0}, {1, 1, 1}};
    for (auto _ : state) {
        // Every mesh gets the same box, debris included, so no mesh lookup is timed and the
        // visible set can differ from a drawn frame's.
        VisibleSet v = CullMeshes(b.list, f, b.street.position, ~0u, [&](MeshHandle, Bounds& out) {
            out = box;
            return true;
        });
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_CullOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
