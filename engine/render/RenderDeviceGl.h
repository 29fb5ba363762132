#pragma once
// Internals of the GL backend. Included only by the RenderDeviceGl*.cpp backend files: this is the one
// place in the engine besides them that sees GL types.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderGeometry.h"

namespace engine::gl {

/// Something that keeps a GL context alive (an EGL context for offscreen devices).
class ContextOwner {
public:
    virtual ~ContextOwner() = default;
    virtual bool MakeCurrent() = 0;
};

/// Creates an EGL surfaceless context and makes it current; null (logged) when impossible.
std::unique_ptr<ContextOwner> CreateEglSurfacelessContext(bool gles);

struct GlMesh {
    GLuint vao = 0;
    GLuint buffers[4] = {0, 0, 0, 0};  ///< positions, normals, colours, indices
    GLenum indexType = GL_UNSIGNED_INT;
    GLsizei indexCount = 0;
    bool hasNormals = false;
    bool hasColors = false;
    Bounds bounds;
    uint64_t generation = 0;  ///< new for every upload: the shadow map's caster signature reads it
    /// A copy of a small mesh's streams, kept for merging it into batches (empty for large meshes).
    std::vector<float> cpuPositions, cpuNormals, cpuColors;
    std::vector<uint32_t> cpuIndices;
};

/// Meshes up to this size keep a copy of their streams for batches (RenderOptions::batchMaxVertices
/// above it merges nothing larger).
constexpr size_t kBatchCopyMaxVertices = 4096;

/// One vertex of a merged batch, in world space.
struct BatchVertex {
    float position[3];
    float normal[3];
    float color[4];
};

struct GlTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    bool ownedByTarget = false;  ///< the colour texture of a render texture
};

struct GlTarget {
    GLuint fbo = 0;
    GLuint depth = 0;  ///< renderbuffer, or 0
    TextureHandle color;
    int width = 0, height = 0;
    std::string name;
};

/// Compiled programs with their uniform locations.
struct LitProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMatrix, lightViewProj, normalOffset, color, useVertexColor, unlit;
    GLint lightDir, lightColor, ambientSky, ambientGround, shadowMap, shadowOn, shadowStrength, shadowTexel;
    GLint cameraPos, fogColor, fog;
};
struct ShadowProgram {
    GLuint id = 0;
    GLint model, lightViewProj;
};
struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj, top, horizon, ground, sunDir, sunColor, sunGlow;
};
struct ColorProgram {
    GLuint id = 0;
    GLint viewProj, round, cameraPos, fogColor, fog;
};
struct OverlayProgram {
    GLuint id = 0;
    GLint screen, texture;
};
struct Programs {
    OverlayProgram overlay;
    LitProgram lit;
    ShadowProgram shadow;
    SkyProgram sky;
    ColorProgram color;
};

/// Builds every program for the current context (GLES 3.00 or desktop 3.30 sources); false on failure
/// with the compiler's log written as an error line.
bool BuildPrograms(bool gles, Programs& out);
void DestroyPrograms(Programs& programs);

class GlRenderDevice final : public RenderDevice {
public:
    /// `context` may be null (a window's context owned elsewhere). `offscreen` adds an own screen FBO.
    GlRenderDevice(std::unique_ptr<ContextOwner> context, Vector2Int screenSize, bool offscreen,
                   int shadowMapSize);
    ~GlRenderDevice() override;
    /// False when the programs or frame buffers could not be made.
    bool Initialise();

    std::string BackendName() const override { return gles ? "gles" : "gl"; }
    MeshHandle MeshCreate(const MeshDataView& data) override;
    bool MeshUpdate(MeshHandle mesh, const MeshDataView& data) override;
    void MeshDestroy(MeshHandle mesh) override;
    bool MeshIsValid(MeshHandle mesh) const override { return meshes.Get(mesh) != nullptr; }
    Bounds MeshGetBounds(MeshHandle mesh) const override;
    TextureHandle TextureCreate(const Image& image) override;
    bool TextureUpdate(TextureHandle texture, int x, int y, const Image& image) override;
    void TextureDestroy(TextureHandle texture) override;
    RenderTextureHandle RenderTextureCreate(const RenderTextureDef& def) override;
    void RenderTextureDestroy(RenderTextureHandle target) override;
    bool RenderTextureIsValid(RenderTextureHandle target) const override {
        return targets.Get(target) != nullptr;
    }
    TextureHandle RenderTextureGetTexture(RenderTextureHandle target) const override;
    Image RenderTextureRead(RenderTextureHandle target) override;
    Vector2Int ScreenSize() const override { return screen; }
    void SetScreenSize(Vector2Int size) override;
    Image ReadScreen() override;
    void Render(const CameraView& camera, const RenderList& list) override;
    void RenderOverlay(const OverlayList& overlay) override;
    RenderStats LastStats() const override { return stats; }

private:
    bool UploadMesh(GlMesh& mesh, const MeshDataView& data);
    bool MakeScreenBuffer();
    Image ReadFramebuffer(GLuint fbo, int width, int height);
    bool EnsureShadowMap();
    Matrix4x4 FitShadow(const CameraView& camera, float aspect, const Vector3& lightDir) const;
    void ShadowPass(const RenderList& list, const Matrix4x4& lightViewProj);
    /// Appends `d`'s mesh in world space to the batch buffers: vertex colours where the draw uses
    /// them, else white (the material colour stays a uniform of the batch); normals when asked.
    void AppendToBatch(const MeshDraw& d, const GlMesh& m, bool withNormals);
    void UploadBatch();
    bool Batchable(const GlMesh& m) const;
    void SkyPass(const CameraMatrices& m, const Environment& env);
    void MeshPass(const RenderList& list, const std::vector<uint32_t>& order, const CameraView& camera,
                  const CameraMatrices& m, const Matrix4x4& lightViewProj, bool shadowsOn, bool mergeSmall);
    void ColorPass(const std::vector<ColorVertex>& vertices, GLenum mode, const CameraMatrices& m,
                   const CameraView& camera, const Environment& env, bool round);

    std::unique_ptr<ContextOwner> context;  // first member: destroyed last, after every GL object
    bool gles = true;
    bool offscreen = false;
    Vector2Int screen;
    int shadowMapSize;
    GLuint screenFbo = 0, screenColor = 0, screenDepth = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint emptyVao = 0, streamVao = 0, streamVbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, whiteTexture = 0;
    GLuint batchVao = 0, batchVbo = 0, batchIbo = 0;
    /// The draws of one material merged into one call.
    struct BatchGroup {
        Color color;
        bool unlit = false, shadowed = false;
        CullMode cull = CullMode::Off;
        std::vector<uint32_t> draws;
        size_t firstIndex = 0, indexCount = 0;
        bool Matches(const MeshDraw& d, bool shadowedDraw) const {
            return color.r == d.color.r && color.g == d.color.g && color.b == d.color.b &&
                   color.a == d.color.a && unlit == d.unlit && shadowed == shadowedDraw && cull == d.cull;
        }
    };
    std::vector<BatchGroup> batchGroups;
    std::vector<uint32_t> casterScratch;
    std::vector<BatchVertex> batchVertices;
    std::vector<uint32_t> batchIndices;
    uint64_t nextMeshGeneration = 1;
    uint64_t shadowCasters = 0;   ///< signature of the casters (meshes, poses) last drawn into the map
    Matrix4x4 shadowLight{1.0f};  ///< the light's view-projection the map was last drawn with
    int framesSinceShadow = 0;
    bool shadowMapDrawn = false;
    Programs programs;
    HandlePool<GlMesh, MeshHandle> meshes{"MeshHandle"};
    HandlePool<GlTexture, TextureHandle> textures{"TextureHandle"};
    HandlePool<GlTarget, RenderTextureHandle> targets{"RenderTextureHandle"};
    std::vector<ColorVertex> scratch;
    RenderStats stats;
};

}  // namespace engine::gl
