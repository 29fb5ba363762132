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
    void SkyPass(const CameraMatrices& m, const Environment& env);
    void MeshPass(const RenderList& list, const std::vector<uint32_t>& order, const CameraView& camera,
                  const CameraMatrices& m, const Matrix4x4& lightViewProj, bool shadowsOn);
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
    Programs programs;
    HandlePool<GlMesh, MeshHandle> meshes{"MeshHandle"};
    HandlePool<GlTexture, TextureHandle> textures{"TextureHandle"};
    HandlePool<GlTarget, RenderTextureHandle> targets{"RenderTextureHandle"};
    std::vector<ColorVertex> scratch;
    RenderStats stats;
};

}  // namespace engine::gl
