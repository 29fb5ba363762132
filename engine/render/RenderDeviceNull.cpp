// The null backend: every resource call keeps its bookkeeping and Render counts what it would draw,
// so that headless runs without GL behave like runs with it, minus the pixels.
#include <algorithm>

#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderGeometry.h"

namespace engine {

namespace {

struct NullMesh {
    Bounds bounds;
    size_t indexCount = 0;
};
struct NullTexture {
    int width = 0, height = 0;
    bool ownedByTarget = false;  ///< the colour texture of a render texture
};
struct NullTarget {
    RenderTextureDef def;
    TextureHandle color;
};

// Keeps only what callers can query or what the statistics need: bounds and index counts for
// meshes, sizes for textures and targets. Pixel data is checked on update but not stored, so
// read-backs are blank images of the right size.
class NullRenderDevice final : public RenderDevice {
public:
    explicit NullRenderDevice(Vector2Int size) : screen(size) {}

    std::string BackendName() const override { return "null"; }

    MeshHandle MeshCreate(const MeshDataView& data) override {
        if (std::string e = ValidateMeshData(data); !e.empty()) {
            Debug::LogError("MeshCreate: " + e);
            return {};
        }
        return meshes.Create({data.bounds, data.IndexCount()});
    }
    // Validation runs before the record is overwritten, so a rejected update leaves the old bounds
    // and index count in place and the handle valid.
    bool MeshUpdate(MeshHandle h, const MeshDataView& data) override {
        NullMesh* m = meshes.Get(h);
        if (!m) return false;
        if (std::string e = ValidateMeshData(data); !e.empty()) {
            Debug::LogError("MeshUpdate: " + e);
            return false;
        }
        *m = {data.bounds, data.IndexCount()};
        return true;
    }
    void MeshDestroy(MeshHandle h) override { meshes.Destroy(h); }
    bool MeshIsValid(MeshHandle h) const override { return meshes.Get(h) != nullptr; }
    Bounds MeshGetBounds(MeshHandle h) const override {
        const NullMesh* m = meshes.Get(h);
        return m ? m->bounds : Bounds{};
    }

    TextureHandle TextureCreate(const Image& image) override {
        if (image.width <= 0 || image.height <= 0) return {};
        return textures.Create({image.width, image.height});
    }
    // Refuses a stale handle or a render texture's colour texture without logging, but logs a bad
    // image or region. The region must fit entirely: in a 64 wide texture, a 16 wide image is
    // accepted at x = 48 and refused at x = 49.
    bool TextureUpdate(TextureHandle h, int x, int y, const Image& image) override {
        const NullTexture* t = textures.Get(h);
        if (!t || t->ownedByTarget) return false;
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != size_t(image.width) * image.height * 4 || x < 0 || y < 0 ||
            x + image.width > t->width || y + image.height > t->height) {
            Debug::LogError("TextureUpdate: the image is malformed or leaves the texture");
            return false;
        }
        return true;
    }
    void TextureDestroy(TextureHandle h) override { textures.Destroy(h); }

    RenderTextureHandle RenderTextureCreate(const RenderTextureDef& def) override {
        if (def.width <= 0 || def.height <= 0) {
            Debug::LogError("RenderTextureCreate: size must be positive for \"" + def.name + "\"");
            return {};
        }
        // The colour texture is created first and marked as owned by the target, which is what
        // makes TextureUpdate turn it away.
        return targets.Create({def, textures.Create({def.width, def.height, true})});
    }
    // The pool hands back the removed record, because the colour handle is still needed to destroy
    // the texture that belongs to it. A stale handle removes nothing and leaves the textures
    // alone.
    void RenderTextureDestroy(RenderTextureHandle h) override {
        NullTarget t;
        if (targets.Destroy(h, &t)) textures.Destroy(t.color);
    }
    bool RenderTextureIsValid(RenderTextureHandle h) const override { return targets.Get(h) != nullptr; }
    TextureHandle RenderTextureGetTexture(RenderTextureHandle h) const override {
        const NullTarget* t = targets.Get(h);
        return t ? t->color : TextureHandle{};
    }
    Image RenderTextureRead(RenderTextureHandle h) override {
        const NullTarget* t = targets.Get(h);
        return t ? Blank(t->def.width, t->def.height) : Image{};
    }

    Vector2Int ScreenSize() const override { return screen; }
    // Clamped to at least one pixel per axis, so (0, 600) becomes (1, 600) and the size never
    // reaches zero.
    void SetScreenSize(Vector2Int size) override { screen = glm::max(size, Vector2Int(1, 1)); }
    Image ReadScreen() override { return Blank(screen.x, screen.y); }

    // Runs the same culling as a drawing backend would and turns the result into counts. The early
    // return for a destroyed target comes before the statistics are reset, so LastStats then still
    // describes the previous call.
    void Render(const CameraView& camera, const RenderList& list) override {
        Vector2Int size = screen;
        if (camera.targetTexture) {
            const NullTarget* t = targets.Get(camera.targetTexture);
            if (!t) return;  // rendering into a destroyed texture draws nothing, as in the GL backend
            size = {t->def.width, t->def.height};
        }
        const Rect vp = ViewportPixels(camera, size);
        // A viewport without height gets an aspect ratio of 1 in place of a division by zero.
        const CameraMatrices m = ComputeCameraMatrices(camera, vp.height > 0 ? vp.width / vp.height : 1.0f);
        // The callback rejects stale handles and meshes without indices. CullMeshes counts those
        // as neither drawn nor culled, so meshesSubmitted can exceed the sum of the other two.
        const VisibleSet set = CullMeshes(list, Frustum::FromMatrix(m.viewProjection), camera.position,
                                          camera.cullingMask, [&](MeshHandle h, Bounds& b) {
                                              const NullMesh* mesh = meshes.Get(h);
                                              if (mesh) b = mesh->bounds;
                                              return mesh != nullptr && mesh->indexCount > 0;
                                          });
        stats = {};
        stats.meshesSubmitted = int(list.meshes.size());
        stats.meshesCulled = set.culled;
        stats.meshesDrawn = int(set.opaque.size() + set.transparent.size());
        stats.drawCalls = stats.meshesDrawn;
        // The lookup needs no null test: only meshes the callback found are in the set, and
        // nothing is destroyed in between.
        for (const auto* group : {&set.opaque, &set.transparent})
            for (uint32_t i : *group)
                stats.triangles += int64_t(meshes.Get(list.meshes[i].mesh)->indexCount / 3);
    }
    void RenderOverlay(const OverlayList&) override {}
    RenderStats LastStats() const override { return stats; }

private:
    // Opaque black: all bytes are zeroed, then every fourth one from index 3 is set to 255. A 2 by
    // 1 image has 8 bytes, with alpha at 3 and 7.
    static Image Blank(int w, int h) {
        Image img;
        img.width = w;
        img.height = h;
        img.pixels.assign(size_t(w) * h * 4, 0);
        for (size_t i = 3; i < img.pixels.size(); i += 4)
            img.pixels[i] = 255;
        return img;
    }

    Vector2Int screen;
    HandlePool<NullMesh, MeshHandle> meshes{"MeshHandle"};
    HandlePool<NullTexture, TextureHandle> textures{"TextureHandle"};
    HandlePool<NullTarget, RenderTextureHandle> targets{"RenderTextureHandle"};
    RenderStats stats;
};

}  // namespace

// Applies the same one-pixel minimum as SetScreenSize, since the constructor stores its size
// unchanged.
std::unique_ptr<RenderDevice> CreateNullRenderDevice(Vector2Int screenSize) {
    return std::make_unique<NullRenderDevice>(glm::max(screenSize, Vector2Int(1, 1)));
}

// Names must match exactly. An unknown one is logged and gives a null pointer, so callers have to
// test the result. The null backend uses only the size from `def`.
std::unique_ptr<RenderDevice> CreateRenderDevice(std::string_view backend, const OffscreenDef& def) {
    if (backend == "null") return CreateNullRenderDevice({def.width, def.height});
    if (backend == "gl") return CreateGlRenderDevice({def.width, def.height}, def.shadowMapSize);
    if (backend == "offscreen") return CreateOffscreenRenderDevice(def);
    Debug::LogError("Unknown render backend '" + std::string(backend) + "' (gl, offscreen or null)");
    return nullptr;
}

}  // namespace engine
