// GL backend: device set-up and the resources behind handles (meshes, textures, render textures).
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderDeviceGl.h"

namespace engine::gl {

// Creates, refills, reads back and frees the GL objects behind mesh, texture and render texture
// handles, and turns images between their top-row-first order and GL's bottom-row-first order.
// Construction only stores settings, so Initialise has to succeed on a current GL context before
// the device is used; the two factories at the end do both steps. Mesh creation and update
// validate first and then share one upload routine. A render texture's colour sits in the ordinary
// texture pool with an ownership mark, which ties its lifetime to its target. The destructor
// sweeps the pools and then the device's own objects.
GlRenderDevice::GlRenderDevice(std::unique_ptr<ContextOwner> context_, Vector2Int screenSize, bool offscreen_,
                               int shadowMapSize_)
    : context(std::move(context_)),
      offscreen(offscreen_),
      screen(glm::max(screenSize, Vector2Int(1, 1))),
      shadowMapSize(std::clamp(shadowMapSize_, 256, 8192)) {}

GlRenderDevice::~GlRenderDevice() {
    // GL deletes act on whichever context is current, so an owned context is made current first.
    // With a null `context`, the caller's context must still be current here.
    if (context) context->MakeCurrent();
    // Anything the owner forgot is freed here; the pools name what leaked as they go.
    meshes.ForEach([](MeshHandle, GlMesh& m) {
        glDeleteBuffers(4, m.buffers);
        glDeleteVertexArrays(1, &m.vao);
    });
    // Only the frame buffer and depth are freed here. The colour texture is an entry of the
    // texture pool, so the sweep over `textures` below deletes it once.
    targets.ForEach([](RenderTextureHandle, GlTarget& t) {
        glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    });
    textures.ForEach([](TextureHandle, GlTexture& t) { glDeleteTextures(1, &t.id); });
    DestroyPrograms(programs);
    // GL ignores the name 0 in delete calls, so objects that were never made need no test: the
    // screen buffers of a window device, an unused shadow map, or whatever an early return from
    // Initialise left out.
    const GLuint fbos[] = {screenFbo, shadowFbo};
    glDeleteFramebuffers(2, fbos);
    const GLuint rbs[] = {screenColor, screenDepth};
    glDeleteRenderbuffers(2, rbs);
    glDeleteTextures(1, &shadowTex);
    const GLuint vaos[] = {emptyVao, streamVao, overlayVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint vbos[] = {streamVbo, overlayVbo, batchVbo, batchIbo};
    glDeleteBuffers(4, vbos);
    glDeleteVertexArrays(1, &batchVao);
    glDeleteTextures(1, &whiteTexture);
}

// Needs the target context current on this thread and is meant to run once per device. On false,
// the factories drop the device, and its destructor frees what had been made up to that point.
bool GlRenderDevice::Initialise() {
    gles = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // Versions are major * 10 + minor, and the minimum depends on the API. Desktop 3.2 gives 32,
    // which passes the first test but fails the second; GLES 3.0 gives 30 and is accepted.
    if (version < 30 || (!gles && version < 33)) {
        Debug::LogError("render: GL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                        " is too old (need GLES 3.0 or GL 3.3 core)");
        return false;
    }
    if (!BuildPrograms(gles, programs)) return false;
    // Gets no attributes here. A core profile refuses to draw without a vertex array bound, even
    // when the shader reads no vertex input.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glBindVertexArray(streamVao);
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so each vertex array and its buffer must both be bound before its pointers are set. Changing
    // a vertex struct's fields means changing the component counts here too.
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    const auto stride = GLsizei(sizeof(ColorVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ColorVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ColorVertex, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(ColorVertex, uv));
    // Merged batches: interleaved world-space vertices and 32-bit indices, refilled every frame.
    glGenVertexArrays(1, &batchVao);
    glGenBuffers(1, &batchVbo);
    glGenBuffers(1, &batchIbo);
    glBindVertexArray(batchVao);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
    // The index buffer binding is stored in the bound vertex array, unlike GL_ARRAY_BUFFER, so
    // this must come after batchVao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo);
    const auto batchStride = GLsizei(sizeof(BatchVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, batchStride, (void*)offsetof(BatchVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, batchStride, (void*)offsetof(BatchVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, batchStride, (void*)offsetof(BatchVertex, color));
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    const auto overlayStride = GLsizei(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, overlayStride, (void*)offsetof(OverlayVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, overlayStride, (void*)offsetof(OverlayVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, overlayStride, (void*)offsetof(OverlayVertex, color));
    // Unbound so that a later index buffer binding or attribute change can't alter overlayVao by
    // accident.
    glBindVertexArray(0);
    // Untextured overlay batches sample one white texel, so one program serves both.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. With level 0 alone the texture would count as
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Only offscreen devices make their own screen target. Otherwise screenFbo stays 0, which
    // names the window's frame buffer.
    if (offscreen && !MakeScreenBuffer()) return false;
    Debug::Log(std::string("render: ") + (gles ? "GLES " : "GL ") + std::to_string(version / 10) + "." +
               std::to_string(version % 10) + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // GL keeps an error flag until it is read, so this single check covers the whole set-up above.
    return glGetError() == GL_NO_ERROR;
}

// Serves both first creation and resizing: the names are generated once, and the storage is
// reallocated at the current `screen` size on each call. Reallocation discards the old contents.
// Leaves frame buffer 0 bound.
bool GlRenderDevice::MakeScreenBuffer() {
    if (!screenFbo) {
        glGenFramebuffers(1, &screenFbo);
        glGenRenderbuffers(1, &screenColor);
        glGenRenderbuffers(1, &screenDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, screenColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screen.x, screen.y);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, screen.x, screen.y);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) Debug::LogError("render: the offscreen frame buffer is incomplete");
    return ok;
}

// Allocates the depth-only target on first use instead of in Initialise. The square map's side was
// clamped to 256..8192 by the constructor, so a request for 100 gives 256.
bool GlRenderDevice::EnsureShadowMap() {
    if (shadowFbo) return true;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compare mode with linear filtering gives a 2x2 percentage-closer filter per tap for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups past the border take the edge texel instead of wrapping round to depths from the
    // opposite side of the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup yields 1 where the reference depth is less than or equal to the stored one, meaning
    // nothing nearer to the light covers that point.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour drawing and reading are switched off; desktop GL
    // can otherwise report the frame buffer as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) Debug::LogError("render: the shadow frame buffer is incomplete; shadows are off");
    return ok;
}

// Fills a new mesh or refills an existing one, telling them apart by whether `vao` is still 0.
// Slots 0 to 2 are both the buffer index and the shader attribute location, and slot 3 holds the
// indices. It does no checking of its own: callers run ValidateMeshData first.
bool GlRenderDevice::UploadMesh(GlMesh& m, const MeshDataView& data) {
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(4, m.buffers);
    }
    glBindVertexArray(m.vao);
    auto stream = [&](int slot, std::span<const float> values, int components) {
        glBindBuffer(GL_ARRAY_BUFFER, m.buffers[slot]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size_bytes()), values.data(), GL_STATIC_DRAW);
        if (values.empty()) {
            // The attribute then reads the constant value set before each draw.
            glDisableVertexAttribArray(GLuint(slot));
        } else {
            // Enabled again on each upload, since an earlier upload of the same mesh may have
            // lacked this stream and disabled it. Stride 0 means tightly packed values.
            glEnableVertexAttribArray(GLuint(slot));
            glVertexAttribPointer(GLuint(slot), components, GL_FLOAT, GL_FALSE, 0, nullptr);
        }
    };
    stream(0, data.positions, 3);
    stream(1, data.normals, 3);
    stream(2, data.colors, 4);
    // Recorded in the mesh's own vertex array, which is still bound, so binding that array later
    // brings the indices along. If both index spans are filled, the 16-bit ones win.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers[3]);
    if (!data.indices16.empty()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices16.size_bytes()), data.indices16.data(),
                     GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices32.size_bytes()), data.indices32.data(),
                     GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.IndexCount());
    m.hasNormals = !data.normals.empty();
    m.hasColors = !data.colors.empty();
    m.bounds = data.bounds;
    // Changes even when the new data has the same size, so a refill in place can be told from the
    // old contents. Counting starts at 1, leaving 0 for a mesh that was never uploaded.
    m.generation = nextMeshGeneration++;
    // Small meshes keep their streams on this side too, to be merged into batches each frame.
    m.cpuPositions.clear();
    m.cpuNormals.clear();
    m.cpuColors.clear();
    m.cpuIndices.clear();
    // The copies were cleared first, so a mesh updated from small to large keeps no stale streams.
    // 4096 vertices are still copied; 4097 leave the vectors empty.
    if (data.VertexCount() <= kBatchCopyMaxVertices) {
        m.cpuPositions.assign(data.positions.begin(), data.positions.end());
        m.cpuNormals.assign(data.normals.begin(), data.normals.end());
        m.cpuColors.assign(data.colors.begin(), data.colors.end());
        if (!data.indices16.empty()) {
            // Widens 16-bit indices to 32 bits, so the copy has one index type whatever the mesh
            // was uploaded with.
            m.cpuIndices.assign(data.indices16.begin(), data.indices16.end());
        } else {
            m.cpuIndices.assign(data.indices32.begin(), data.indices32.end());
        }
    }
    return glGetError() == GL_NO_ERROR;
}

MeshHandle GlRenderDevice::MeshCreate(const MeshDataView& data) {
    if (std::string e = ValidateMeshData(data); !e.empty()) {
        Debug::LogError("MeshCreate: " + e);
        return {};
    }
    GlMesh m;
    if (!UploadMesh(m, data)) Debug::LogError("MeshCreate: the GL upload failed");
    // GlMesh holds plain GL names and has no destructor that frees them, so the end of the local
    // `m` deletes nothing on the GPU. From here the pool entry stands for those objects until
    // MeshDestroy or the device's destructor.
    return meshes.Create(m);
}

bool GlRenderDevice::MeshUpdate(MeshHandle h, const MeshDataView& data) {
    GlMesh* m = meshes.Get(h);
    if (!m) return false;
    // Runs before any GL call, so rejected data leaves the buffers, bounds and generation as they
    // were.
    if (std::string e = ValidateMeshData(data); !e.empty()) {
        Debug::LogError("MeshUpdate: " + e);
        return false;
    }
    return UploadMesh(*m, data);
}

void GlRenderDevice::MeshDestroy(MeshHandle h) {
    GlMesh m;
    // The pool hands the removed entry out through `m`, because its GL names are needed after the
    // handle has died. A stale handle, such as a second destroy, ends here.
    if (!meshes.Destroy(h, &m)) return;
    glDeleteBuffers(4, m.buffers);
    glDeleteVertexArrays(1, &m.vao);
}

Bounds GlRenderDevice::MeshGetBounds(MeshHandle h) const {
    const GlMesh* m = meshes.Get(h);
    return m ? m->bounds : Bounds{};
}

TextureHandle GlRenderDevice::TextureCreate(const Image& image) {
    // The pixel count must match exactly, because the row copies below trust it: a 4x2 image needs
    // 4 * 2 * 4 = 32 bytes. The cast comes first so the product is computed in size_t.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * image.height * 4) {
        Debug::LogError("TextureCreate: empty or malformed image");
        return {};
    }
    GlTexture t{0, image.width, image.height, false};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // GL's first row is the bottom one; images are stored top row first, so upload the rows reversed.
    std::vector<uint8_t> flipped(image.pixels.size());
    const size_t row = size_t(image.width) * 4;
    // With height 3, row 0 of the upload comes from image row 2, row 1 from row 1 and row 2 from
    // row 0.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&flipped[row * y], &image.pixels[row * (image.height - 1 - y)], row);
    // Alignment is context-wide state that other code may have changed. At 8, for instance, a
    // one-pixel row of 4 bytes would be read as if padded to 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return textures.Create(t);
}

bool GlRenderDevice::TextureUpdate(TextureHandle h, int x, int y, const Image& image) {
    const GlTexture* t = textures.Get(h);
    // A render texture's colour is written by rendering into it, so it is refused here along with
    // stale handles.
    if (!t || t->ownedByTarget) return false;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * image.height * 4 || x < 0 || y < 0 ||
        x + image.width > t->width || y + image.height > t->height) {
        Debug::LogError("TextureUpdate: the image is malformed or leaves the texture");
        return false;
    }
    // Rows reversed as in TextureCreate; GL counts the rectangle's rows from the bottom of the texture.
    std::vector<uint8_t> flipped(image.pixels.size());
    const size_t row = size_t(image.width) * 4;
    for (int r = 0; r < image.height; ++r)
        std::memcpy(&flipped[row * r], &image.pixels[row * (image.height - 1 - r)], row);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Converts the offset from the top into one from the bottom. For a 64-high texture and a
    // 16-high image at y = 8, this gives 64 - 8 - 16 = 40, so GL rows 40 to 55 are replaced, which
    // are rows 8 to 23 from the top.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, t->height - y - image.height, image.width, image.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, flipped.data());
    return true;
}

void GlRenderDevice::TextureDestroy(TextureHandle h) {
    const GlTexture* t = textures.Get(h);
    if (!t) return;
    if (t->ownedByTarget) {
        Debug::LogWarning("TextureDestroy: a render texture's colour is freed with its render texture");
        return;
    }
    // The name is read through `t` before the pool entry goes; `t` must not be used after
    // textures.Destroy.
    glDeleteTextures(1, &t->id);
    textures.Destroy(h);
}

RenderTextureHandle GlRenderDevice::RenderTextureCreate(const RenderTextureDef& def) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (def.width <= 0 || def.height <= 0 || def.width > maxSize || def.height > maxSize) {
        Debug::LogError("RenderTextureCreate: bad size " + std::to_string(def.width) + "x" +
                        std::to_string(def.height) + " for \"" + def.name + "\"");
        return {};
    }
    GlTexture color{0, def.width, def.height, true};
    glGenTextures(1, &color.id);
    glBindTexture(GL_TEXTURE_2D, color.id);
    // A null pointer allocates storage without filling it, so the contents are undefined until
    // something is cleared or drawn into the target.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, def.width, def.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GlTarget t;
    t.width = def.width;
    t.height = def.height;
    t.name = def.name;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.id, 0);
    // A depthBits of 0 or less leaves `t.depth` at 0, which the clean-up code reads as "no depth
    // buffer". Values of 1 to 16 get 16 bits, and larger ones, such as 32, get 24.
    if (def.depthBits > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              def.depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, def.width,
                              def.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Neither pool has an entry yet, so the destructor's sweep wouldn't find these objects and
    // they have to be deleted by hand.
    if (!ok) {
        Debug::LogError("RenderTextureCreate: frame buffer incomplete for \"" + def.name + "\"");
        glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        glDeleteTextures(1, &color.id);
        return {};
    }
    // The colour enters its pool first, because the target stores the resulting handle. Both
    // entries are made only after the frame buffer proved complete.
    t.color = textures.Create(color);
    return targets.Create(std::move(t));
}

void GlRenderDevice::RenderTextureDestroy(RenderTextureHandle h) {
    GlTarget t;
    if (!targets.Destroy(h, &t)) return;
    glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    GlTexture c;
    // Goes to the pool directly, since TextureDestroy refuses textures marked as owned by a
    // target. Handles given out by RenderTextureGetTexture go stale here.
    if (textures.Destroy(t.color, &c)) glDeleteTextures(1, &c.id);
}

TextureHandle GlRenderDevice::RenderTextureGetTexture(RenderTextureHandle h) const {
    const GlTarget* t = targets.Get(h);
    return t ? t->color : TextureHandle{};
}

// glReadPixels waits until the GPU has finished the drawing it depends on, so a call stalls the
// thread. Rows arrive bottom first and are reversed into the image. Frame buffer 0 is left bound,
// whichever one was bound before.
Image GlRenderDevice::ReadFramebuffer(GLuint fbo, int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.pixels.resize(size_t(width) * height * 4);
    std::vector<uint8_t> raw(img.pixels.size());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&img.pixels[row * y], &raw[row * (height - 1 - y)], row);
    return img;
}

Image GlRenderDevice::RenderTextureRead(RenderTextureHandle h) {
    const GlTarget* t = targets.Get(h);
    return t ? ReadFramebuffer(t->fbo, t->width, t->height) : Image{};
}

void GlRenderDevice::SetScreenSize(Vector2Int size) {
    // Keeps both sides at 1 or more, so a size of 0x0 becomes 1x1 and neither the storage nor an
    // aspect ratio has to deal with zero.
    size = glm::max(size, Vector2Int(1, 1));
    // Skips the reallocation for an unchanged size, which would also throw away the picture held
    // in the offscreen buffer.
    if (size == screen) return;
    screen = size;
    if (offscreen) MakeScreenBuffer();
}

Image GlRenderDevice::ReadScreen() {
    // For a window device screenFbo is 0, so the same call reads the window's frame buffer.
    return ReadFramebuffer(screenFbo, screen.x, screen.y);
}

}  // namespace engine::gl

namespace engine {

std::unique_ptr<RenderDevice> CreateGlRenderDevice(Vector2Int screenSize, int shadowMapSize) {
    // The null owner means the device neither makes the context current nor destroys it; the
    // caller has to keep it alive and current for as long as the device exists.
    auto device = std::make_unique<gl::GlRenderDevice>(nullptr, screenSize, false, shadowMapSize);
    if (!device->Initialise()) return nullptr;
    return device;
}

std::unique_ptr<RenderDevice> CreateOffscreenRenderDevice(const OffscreenDef& def) {
    // Tries the preferred API and then the other: preferGles = true gives the order GLES, desktop
    // GL.
    for (bool gles : {def.preferGles, !def.preferGles}) {
        auto context = gl::CreateEglSurfacelessContext(gles);
        if (!context) continue;
        auto device = std::make_unique<gl::GlRenderDevice>(
            std::move(context), Vector2Int{def.width, def.height}, true, def.shadowMapSize);
        // When this fails, the device leaves scope at the end of the pass and takes its context
        // with it, before the next API is tried.
        if (device->Initialise()) return device;
    }
    Debug::LogError("render: no offscreen GL context (EGL surfaceless, GLES 3 or GL 3.3 core) could be made");
    return nullptr;
}

}  // namespace engine
