#pragma once
// Plain records the render service takes: mesh data views, cameras, the environment (sun, ambient,
// fog, sky) and one frame's list of things to draw. Builders fill these; only backends consume them.
//
//   MeshDraw draw;  draw.mesh = cube;  draw.localToWorld = m;  draw.color = Color{1, 0, 0};
//   RenderList list;  list.meshes.push_back(draw);
//   device.Render(camera, list);

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/mesh/Bounds.h"

namespace engine {

/// Handles of the render resources a device owns (null when zero, stale once destroyed).
using MeshHandle = Handle<struct MeshTag>;
using TextureHandle = Handle<struct TextureTag>;
using RenderTextureHandle = Handle<struct RenderTextureTag>;

/// The box that holds `box` after transforming it by `m` (an affine matrix).
Bounds TransformBounds(const Bounds& box, const Matrix4x4& m);

/// Screen-space rectangle in normalised (0..1) or pixel units, origin at the bottom left.
struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
};

/// A view of mesh data in the engine mesh format: three float streams and one triangle list.
/// Nothing is copied until the backend uploads it; the spans must live for the call only.
struct MeshDataView {
    std::span<const float> positions;     ///< xyz per vertex
    std::span<const float> normals;       ///< xyz per vertex, or empty (then every normal is +y)
    std::span<const float> colors;        ///< rgba per vertex (0..1), or empty (then white)
    std::span<const uint16_t> indices16;  ///< triangle list; give either 16- or 32-bit indices
    std::span<const uint32_t> indices32;
    Bounds bounds;  ///< explicit, in the mesh's own space
    size_t VertexCount() const { return positions.size() / 3; }
    size_t IndexCount() const { return indices16.empty() ? indices32.size() : indices16.size(); }
};

/// Checks a mesh view (stream sizes, whole triangles, every index in range). Empty is valid.
/// Returns an empty string when valid, else the reason.
std::string ValidateMeshData(const MeshDataView& data);

/// An image as rows of RGBA8, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   ///< width * height * 4 bytes
    Color At(int x, int y) const;  ///< (0,0) is the top-left pixel; Black for outside
};

enum class CullMode : uint8_t {
    Off,   ///< both sides drawn (voxel and imported meshes of either winding)
    Back,  ///< back faces culled; front faces wind clockwise seen from the front (left-handed)
};

/// One mesh to draw with one material colour.
struct MeshDraw {
    MeshHandle mesh;
    Matrix4x4 localToWorld{1.0f};
    Color color = Color::White();  ///< multiplies the vertex colours; alpha < 1 draws blended
    bool useVertexColors = true;   ///< false: the material colour alone
    bool unlit = false;            ///< no light, no shadow: colour as given (fog still applies)
    bool castShadows = true;
    bool receiveShadows = true;
    bool shadowsOnly = false;  ///< casts a shadow but is not drawn itself
    CullMode cull = CullMode::Off;
    uint8_t layer = 0;  ///< 0..31, tested against the camera's culling mask
};

/// A polyline drawn as a camera-facing ribbon.
struct LineStrip {
    std::vector<Vector3> points;  ///< world space
    Color startColor = Color::White();
    Color endColor = Color::White();
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    bool loop = false;
    uint8_t layer = 0;
};

/// One camera-facing particle quad.
struct Billboard {
    Vector3 position{0, 0, 0};
    float size = 1;  ///< full width in world units
    Color color = Color::White();
    uint8_t layer = 0;
};

/// A one-pixel debug segment (colliders, navigation mesh, rays).
struct DebugLine {
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
    Color color = Color::White();
};

/// The sun: one directional light, optionally with a shadow map.
struct DirectionalLight {
    bool enabled = true;
    Vector3 direction = Vector3{-0.35f, -0.85f, 0.4f};  ///< the way the light travels (normalised on use)
    Color color = Color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.75f;  ///< 0 no darkening .. 1 only ambient in shadow
    float shadowDistance = 80.0f;  ///< metres from the camera that the shadow map covers
};

/// Linear distance fog towards `color`.
struct Fog {
    bool enabled = false;
    Color color = Color{0.72f, 0.8f, 0.9f};
    float startDistance = 60.0f;
    float endDistance = 400.0f;
};

/// A vertical gradient behind everything, with a glow around the sun.
struct Sky {
    Color top = Color{0.32f, 0.52f, 0.86f};
    Color horizon = Color{0.72f, 0.8f, 0.9f};
    Color ground = Color{0.42f, 0.42f, 0.44f};
    float sunGlow = 0.35f;  ///< 0 for none
};

/// Everything about the scene's lighting that is not a draw.
struct Environment {
    DirectionalLight sun;
    Color ambientSky = Color{0.46f, 0.5f, 0.58f};     ///< ambient on faces that look up
    Color ambientGround = Color{0.3f, 0.28f, 0.26f};  ///< ambient on faces that look down
    Fog fog;
    Sky sky;
};

enum class CameraClear : uint8_t { Skybox, SolidColor, DepthOnly, Nothing };

/// A camera as the renderer sees it: pose, projection, viewport, clear and target.
struct CameraView {
    Vector3 position{0, 0, 0};
    Quaternion rotation = kIdentity;  ///< looks along its +z, up along its +y
    bool orthographic = false;
    float fieldOfView = 60.0f;      ///< vertical, degrees
    float orthographicSize = 5.0f;  ///< half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect viewport{0, 0, 1, 1};  ///< normalised to the target
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor = Color{0.19f, 0.3f, 0.47f, 0.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  ///< bit n set = layer n is drawn
    RenderTextureHandle targetTexture;   ///< null: the screen
};

/// One frame's content for one camera. Reused between frames: Clear() keeps the capacity.
struct RenderList {
    std::vector<MeshDraw> meshes;
    std::vector<LineStrip> lines;
    std::vector<Billboard> billboards;
    std::vector<DebugLine> debugLines;
    bool debugLinesOnTop = false;  ///< true: debug lines ignore depth
    Environment environment;
    void Clear() {
        meshes.clear();
        lines.clear();
        billboards.clear();
        debugLines.clear();
    }
};

/// What the last Render call did.
struct RenderStats {
    int meshesSubmitted = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;  ///< outside the view frustum or the culling mask
    int shadowCasters = 0;
    int64_t triangles = 0;
    int drawCalls = 0;
    int meshesBatched = 0;          ///< drawn as part of a merged batch (counted in meshesDrawn too)
    int shadowDrawCalls = 0;        ///< of drawCalls, those of the shadow map
    int64_t shadowTriangles = 0;    ///< triangles drawn into the shadow map (not in `triangles`)
    int shadowCastersTooSmall = 0;  ///< casters left out of the shadow map for their size
    bool shadowMapReused = false;   ///< nothing that casts moved: last frame's shadow map was kept
    double shadowPassSeconds = 0;   ///< with RenderOptions::timePasses only (waits for the GPU)
    double mainPassSeconds = 0;     ///< everything after the shadow map, same condition
    /// The same passes in CPU time of the whole process (fenced with glFinish as above). On software
    /// GL the rasteriser's threads are the GPU, so this is the work of the pass whatever else loads
    /// the machine; other threads of the process busy meanwhile (jobs) are counted in too.
    double shadowPassCpuSeconds = 0;
    double mainPassCpuSeconds = 0;
    int64_t batchVertices = 0;  ///< vertices transformed into merged batches this frame (both passes)
};

/// How a device draws: the economies of a phone-sized frame, each with a switch so that a benchmark
/// can put the plain path beside it in one run.
struct RenderOptions {
    /// Opaque meshes of at most this many vertices that share a material are merged, already in world
    /// space, into one dynamic buffer per material and drawn with one call (debris, loose pieces).
    /// 0 turns merging off.
    int batchMaxVertices = 2048;
    /// Casters whose world bounds are smaller than this on every axis (metres) are left out of the
    /// shadow map: their shadows are a few texels that nobody misses. 0 keeps every caster.
    float shadowCasterMinSize = 1.0f;
    /// The shadow map is drawn again only when the light's view or a caster (mesh, pose) changed.
    bool reuseStillShadowMap = true;
    /// With the light's view still and casters changing (moving, coming, going, reshaped), the map is
    /// drawn every this many frames, as a phone renderer does: a shadow trails its caster by a frame
    /// at most in between. A light view that moved (the camera's shadow fit or the sun) redraws at
    /// once, since the old map would no longer line up. 1: every frame.
    int movingCasterShadowInterval = 2;
    /// The shadow map covers this much more than the view's shadowed slice (a share of its radius, so
    /// texels are that much larger) and follows the camera in steps of the surplus: a moving camera
    /// keeps one light view for several frames. 0: fitted tightly every frame.
    float shadowFitMargin = 0.125f;
    /// Waits for the GPU around the shadow pass and the rest of the frame and fills the pass times of
    /// RenderStats (benchmarks; it costs the frame its overlap with the GPU).
    bool timePasses = false;

    /// Every economy off: one draw per mesh, every caster, the shadow map every frame.
    static RenderOptions Plain() {
        RenderOptions o;
        o.batchMaxVertices = 0;
        o.shadowCasterMinSize = 0;
        o.reuseStillShadowMap = false;
        o.movingCasterShadowInterval = 1;
        o.shadowFitMargin = 0;
        return o;
    }
};

/// A vertex of the 2D overlay (interface widgets, text): pixels with the origin at the bottom left.
struct OverlayVertex {
    Vector2 position{0, 0};
    Vector2 uv{0, 0};  ///< (0,0) is the bottom left of the texture
    Color color = Color::White();
};

/// A run of overlay triangles that share a texture and a clip rectangle.
struct OverlayBatch {
    TextureHandle texture;  ///< null: plain colour (a white texel)
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;  ///< a multiple of three
    Rect clip{0, 0, 0, 0};     ///< pixels; zero width or height = no clipping
};

/// The 2D layer drawn over the 3D frame, in order, alpha-blended, without depth.
struct OverlayList {
    std::vector<OverlayVertex> vertices;
    std::vector<OverlayBatch> batches;
    RenderTextureHandle target;  ///< null: the screen
    void Clear() {
        vertices.clear();
        batches.clear();
    }
};

/// A texture a camera can render into.
struct RenderTextureDef {
    int width = 256;
    int height = 256;
    int depthBits = 16;  ///< 0, 16 or 24
    std::string name;
};

}  // namespace engine
