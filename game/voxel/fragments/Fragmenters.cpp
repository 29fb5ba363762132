/*
 * Wraps each fragmenting kernel in an object that owns the kernel's buffers and its job handle.
 * StartFragmenting copies the carved cells and their indices, points a job at the buffers and
 * schedules it; CreateFragments waits for that job and turns its output into grids or positions.
 * The scheduled job works directly on lists the object owns, so CopyInputs, CreateFragments and
 * DisposeAll complete the handle before touching them. An object therefore runs one job at a time,
 * and its results stay readable until the next start or disposal.
 */
#include "game/voxel/fragments/Fragmenters.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"

namespace game {

// ---- shared ----

FragmenterBase::FragmenterBase(const VoxelData& data) : removedVoxels(64) {
    if (data.voxels.IsCreated()) {
        voxels = engine::NativeArray<Voxel>(data.voxels.size());  // cleared; filled at every start
        length = data.length;
    }
}

bool FragmenterBase::CopyInputs(const VoxelData& data, std::span<const int> removed) {
    // Has to come first: a running job still reads voxels and filters removedVoxels in place.
    handle.Complete();
    if (dataDisposed) return false;
    if (!data.voxels.IsCreated()) {
        engine::Debug::LogError("Fragmenter started without a grid");
        return false;
    }
    // Compares cell counts, not shapes, so a 4x2x1 grid followed by a 2x4x1 one reuses the buffer.
    // Old cells may linger in it, but the jobs look only at indices in the new carved list.
    if (!voxels.IsCreated() || voxels.size() != data.voxels.size())
        voxels = engine::NativeArray<Voxel>(data.voxels.size());
    // The jobs read the copy only at carved indices (to filter them and to copy the carved cells into
    // fragments), so copying those cells gives the same fragments as copying the grid, in O(carved)
    // instead of a whole-grid copy on the main thread for every carve.
    const size_t cells = data.voxels.size();
    // Indices outside the grid are skipped here yet still reach removedVoxels; the job's filter
    // drops them.
    for (int i : removed)
        if (i >= 0 && size_t(i) < cells) voxels[size_t(i)] = data.voxels[size_t(i)];
    length = data.length;
    removedVoxels.Clear();
    removedVoxels.AddRange(removed);
    return true;
}

uint32_t FragmenterBase::NextSeed() const {
    // fixedSeed is an optional, so a fixed seed of 0 counts as set.
    if (fixedSeed) return *fixedSeed;
    return static_cast<uint32_t>(engine::Random::Value() * 123456792.0f);
}

std::vector<VoxelData> FragmenterBase::GridsFrom(const VoxelData& data,
                                                 const engine::NativeList<engine::Vector3Int>& lengths,
                                                 const engine::NativeList<Voxel>& cells,
                                                 std::vector<engine::Vector3>& positions) {
    std::vector<VoxelData> grids;
    if (lengths.size() < 2) return grids;
    const std::span<const engine::Color> palette =
        data.palette.IsCreated() ? data.palette.AsSpan() : std::span<const engine::Color>();
    size_t offset = 0;
    // Corners come in pairs and cells lie back to back: boxes of 6^3 and 8^3 cells take entries 0
    // to 215 and 216 to 727. The second corner is one past the highest cell, so the subtraction
    // gives the size directly.
    for (size_t f = 0; f + 1 < lengths.size(); f += 2) {
        const engine::Vector3Int lowest = lengths[f];
        const engine::Vector3Int size = lengths[f + 1] - lowest;
        const size_t count = size_t(size.x) * size_t(size.y) * size_t(size.z);
        if (offset + count > cells.size()) break;  // cannot happen with the jobs' output; never read past it
        grids.emplace_back(cells.AsSpan().subspan(offset, count), palette, size);
        positions.emplace_back(lowest);
        offset += count;
    }
    return grids;
}

void FragmenterBase::DisposeAll() {
    handle.Complete();
    handle.Reset();
    removedVoxels.Dispose();
    voxels.Dispose();
}

// ---- GridFragmenterBase ----

GridFragmenterBase::GridFragmenterBase(const VoxelData& data, size_t cellCapacity, size_t lengthCapacity)
    : FragmenterBase(data), outputFragments(cellCapacity), outputLengths(lengthCapacity) {}

std::vector<VoxelData> GridFragmenterBase::CreateFragments(const VoxelData& data,
                                                           std::vector<engine::Vector3>& positions) {
    handle.Complete();
    // Cleared before the disposed check, so the caller gets no positions left over from an earlier
    // call. The output lists are only read, so a repeated call before the next start builds the
    // same fragments again.
    positions.clear();
    if (dataDisposed) return {};
    return GridsFrom(data, outputLengths, outputFragments, positions);
}

void GridFragmenterBase::DisposeAll() {
    // The base goes first because it waits for the job that may still be writing the two lists
    // below.
    FragmenterBase::DisposeAll();
    outputFragments.Dispose();
    outputLengths.Dispose();
}

// ---- SingleFragmenter ----

SingleFragmenter::SingleFragmenter(const VoxelData& data) : GridFragmenterBase(data, 64, 2) {}

SingleFragmenter::~SingleFragmenter() {
    Finalize();
}

bool SingleFragmenter::StartFragmenting(const VoxelData& data, std::span<const int> removed,
                                        const FragmenterSettings&) {
    if (!CopyInputs(data, removed)) return false;
    // Set again on each start, as CopyInputs may have replaced the voxel buffer and with it the
    // span.
    job.voxels = voxels.AsSpan();
    job.removedVoxels = &removedVoxels;
    job.outputFragments = &outputFragments;
    job.outputLengths = &outputLengths;
    job.indexLength = engine::Vector2Int(length.x, length.y);
    // The lambda takes the job struct and useReference by value, so later changes to them do not
    // affect this run. The pointers inside still lead to this object's lists, which must stay
    // alive and untouched until the handle completes.
    handle = engine::Jobs().Schedule(
        "SingleFragmenterJob", [j = job, ref = useReference] { ref ? j.ExecuteReference() : j.Execute(); });
    return true;
}

// ---- SphereFragmenter ----

SphereFragmenter::SphereFragmenter(const VoxelData& data) : GridFragmenterBase(data, 1024, 32) {}

SphereFragmenter::~SphereFragmenter() {
    Finalize();
}

bool SphereFragmenter::StartFragmenting(const VoxelData& data, std::span<const int> removed,
                                        const FragmenterSettings& fragmentData) {
    const auto* settings = std::get_if<SphereFragmenterData>(&fragmentData);
    // Checked before CopyInputs, so a refused start leaves a running job and its results as they
    // were.
    if (settings == nullptr) {
        engine::Debug::LogError("SphereFragmenter needs SphereFragmenterData settings");
        return false;
    }
    if (!CopyInputs(data, removed)) return false;
    int rMin = settings->minSphereRadius, rMax = settings->maxSphereRadius;
    SanitizeSphereRange(rMin, rMax);
    // The job clamps again by itself; doing it here as well allows a warning. A range of 10 to 5,
    // for instance, is used as 10 to 10.
    if (rMin != settings->minSphereRadius || rMax != settings->maxSphereRadius)
        engine::Debug::LogWarning(fmt::format("SphereFragmenter: radius range {}..{} used as {}..{}",
                                              settings->minSphereRadius, settings->maxSphereRadius, rMin,
                                              rMax));
    job.voxels = voxels.AsSpan();
    job.removedVoxels = &removedVoxels;
    job.outputFragments = &outputFragments;
    job.outputLengths = &outputLengths;
    job.carved = &carved;
    // Drawn after the checks, so a refused start consumes no random value.
    job.seed = NextSeed();
    job.sphereMin = rMin;
    job.sphereMax = rMax;
    job.fragmentCover = settings->fragmentCover;
    job.indexLength = length;
    handle = engine::Jobs().Schedule(
        "SphereFragmenterJob", [j = job, ref = useReference] { ref ? j.ExecuteReference() : j.Execute(); });
    return true;
}

// ---- VoxelFragmenter ----

VoxelFragmenter::VoxelFragmenter(const VoxelData& data) : FragmenterBase(data), outputFragments(64) {}

VoxelFragmenter::~VoxelFragmenter() {
    Finalize();
}

bool VoxelFragmenter::StartFragmenting(const VoxelData& data, std::span<const int> removed,
                                       const FragmenterSettings& fragmentData) {
    const auto* settings = std::get_if<VoxelFragmenterData>(&fragmentData);
    if (settings == nullptr) {
        engine::Debug::LogError("VoxelFragmenter needs VoxelFragmenterData settings");
        return false;
    }
    if (!CopyInputs(data, removed)) return false;
    job.voxels = voxels.AsSpan();
    job.removedVoxels = &removedVoxels;
    job.outputVoxels = &outputFragments;
    job.carved = &carved;
    job.seed = NextSeed();
    job.cover = settings->cover;
    // Two lengths are enough to turn an index into a position, since z is simply the index divided
    // by x * y.
    job.indexLength = engine::Vector2Int(length.x, length.y);
    handle = engine::Jobs().Schedule(
        "VoxelFragmenterJob", [j = job, ref = useReference] { ref ? j.ExecuteReference() : j.Execute(); });
    return true;
}

std::vector<VoxelData> VoxelFragmenter::CreateFragments(const VoxelData&,
                                                        std::vector<engine::Vector3>& positions) {
    handle.Complete();
    positions.clear();
    if (dataDisposed) return {};
    positions.reserve(outputFragments.size());
    for (const engine::Vector3Int& p : outputFragments)
        positions.emplace_back(p);
    return {};
}

void VoxelFragmenter::DisposeAll() {
    FragmenterBase::DisposeAll();
    outputFragments.Dispose();
}

std::unique_ptr<FragmenterBase> MakeFragmenter(DestructionMode mode, const VoxelData& data) {
    switch (mode) {
        case DestructionMode::SingleFragment:
            return std::make_unique<SingleFragmenter>(data);
        case DestructionMode::SphereBasedFragments:
            return std::make_unique<SphereFragmenter>(data);
        case DestructionMode::VoxelFragment:
            return std::make_unique<VoxelFragmenter>(data);
        // Other modes get no fragmenter, so the caller must be ready for null.
        default:
            return nullptr;
    }
}

}  // namespace game
