// GL backend: one camera's frame. Order: shadow map, clear/sky, opaque meshes front to back, line
// ribbons, transparent meshes back to front, particles, debug lines.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/RenderDeviceGl.h"

namespace engine::gl {

namespace {

void SetColor3(GLint loc, const Color& c, float scale = 1.0f) {
    glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}

void SetFog(GLint colorLoc, GLint fogLoc, const Fog& fog) {
    SetColor3(colorLoc, fog.color);
    glUniform3f(fogLoc, fog.startDistance, fog.endDistance, fog.enabled ? 1.0f : 0.0f);
}

Vector3 SunDirection(const DirectionalLight& sun) {
    const Vector3 d = Normalized(sun.direction);
    return glm::dot(d, d) > 0.5f ? d : Vec3::down;
}

}  // namespace

Matrix4x4 GlRenderDevice::FitShadow(const CameraView& camera, float aspect, const Vector3& lightDir) const {
    // Bound the slice of the view frustum that the shadow map covers with a sphere: its size does not
    // change as the camera turns, so shadows do not swim; the centre is snapped to whole texels too.
    const Matrix4x4 inv = glm::inverse(ComputeCameraMatrices(camera, aspect).viewProjection);
    Vector3 corners[8];
    Vector3 centre{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vector4 p = inv * Vector4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
        corners[i] = Vector3(p) / p.w;
        centre += corners[i] / 8.0f;
    }
    float radius = 0;
    for (const Vector3& c : corners)
        radius = std::max(radius, Distance(c, centre));
    radius = std::max(std::ceil(radius), 1.0f);
    const Vector3 up = std::abs(lightDir.y) > 0.99f ? Vec3::forward : Vec3::up;
    const float backoff = radius + 200.0f;  // casters behind the slice (tall buildings) still cast
    Matrix4x4 view = glm::lookAtLH(Vector3(0), lightDir, up);
    Vector4 c = view * Vector4(centre, 1);
    const float texel = 2.0f * radius / float(shadowMapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Vector3 snapped = Vector3(glm::inverse(view) * c);
    view = glm::lookAtLH(snapped - lightDir * backoff, snapped, up);
    const Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, backoff + radius);
    return proj * view;
}

void GlRenderDevice::ShadowPass(const RenderList& list, const Matrix4x4& lightViewProj) {
    const Frustum frustum = Frustum::FromMatrix(lightViewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(programs.shadow.id);
    glUniformMatrix4fv(programs.shadow.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (const MeshDraw& d : list.meshes) {
        if (!d.castShadows || d.unlit || d.color.a < 0.999f) continue;
        const GlMesh* m = meshes.Get(d.mesh);
        if (!m || m->indexCount == 0 || !frustum.Intersects(TransformBounds(m->bounds, d.localToWorld)))
            continue;
        glUniformMatrix4fv(programs.shadow.model, 1, GL_FALSE, glm::value_ptr(d.localToWorld));
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->indexCount, m->indexType, nullptr);
        ++stats.shadowCasters;
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderDevice::SkyPass(const CameraMatrices& m, const Environment& env) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const SkyProgram& p = programs.sky;
    glUseProgram(p.id);
    const Matrix4x4 inv = glm::inverse(m.viewProjection);
    glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    SetColor3(p.top, env.sky.top);
    SetColor3(p.horizon, env.sky.horizon);
    SetColor3(p.ground, env.sky.ground);
    const Vector3 toSun = -SunDirection(env.sun);
    glUniform3f(p.sunDir, toSun.x, toSun.y, toSun.z);
    SetColor3(p.sunColor, env.sun.color, env.sun.enabled ? env.sun.intensity : 0.0f);
    glUniform1f(p.sunGlow, env.sky.sunGlow);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void GlRenderDevice::MeshPass(const RenderList& list, const std::vector<uint32_t>& order,
                              const CameraView& camera, const CameraMatrices& m,
                              const Matrix4x4& lightViewProj, bool shadowsOn) {
    if (order.empty()) return;
    const LitProgram& p = programs.lit;
    const Environment& env = list.environment;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(m.viewProjection));
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const Vector3 toLight = -SunDirection(env.sun);
    glUniform3f(p.lightDir, toLight.x, toLight.y, toLight.z);
    SetColor3(p.lightColor, env.sun.color, env.sun.enabled ? env.sun.intensity : 0.0f);
    SetColor3(p.ambientSky, env.ambientSky);
    SetColor3(p.ambientGround, env.ambientGround);
    glUniform1f(p.shadowStrength, std::clamp(env.sun.shadowStrength, 0.0f, 1.0f));
    glUniform1f(p.shadowTexel, 1.0f / float(shadowMapSize));
    // The normal offset is about one shadow texel in world units.
    // The first row of the light matrix scales world metres to clip units across the map.
    const float clipPerMetre =
        glm::length(Vector3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0]));
    const float worldTexel = 2.0f / (clipPerMetre * float(shadowMapSize) + 1e-6f);
    glUniform1f(p.normalOffset, worldTexel * 1.5f);
    glUniform3f(p.cameraPos, camera.position.x, camera.position.y, camera.position.z);
    SetFog(p.fogColor, p.fog, env.fog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glUniform1i(p.shadowMap, 0);
    for (uint32_t i : order) {
        const MeshDraw& d = list.meshes[i];
        const GlMesh* mesh = meshes.Get(d.mesh);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(d.localToWorld));
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.localToWorld)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(p.color, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform1f(p.useVertexColor, d.useVertexColors && mesh->hasColors ? 1.0f : 0.0f);
        glUniform1f(p.unlit, d.unlit ? 1.0f : 0.0f);
        glUniform1f(p.shadowOn, shadowsOn && d.receiveShadows ? 1.0f : 0.0f);
        if (d.cull == CullMode::Back) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glBindVertexArray(mesh->vao);
        if (!mesh->hasNormals) glVertexAttrib3f(1, 0, 1, 0);
        if (!mesh->hasColors) glVertexAttrib4f(2, 1, 1, 1, 1);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, mesh->indexType, nullptr);
        ++stats.meshesDrawn;
        ++stats.drawCalls;
        stats.triangles += mesh->indexCount / 3;
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderDevice::ColorPass(const std::vector<ColorVertex>& vertices, GLenum mode, const CameraMatrices& m,
                               const CameraView& camera, const Environment& env, bool round) {
    if (vertices.empty()) return;
    const ColorProgram& p = programs.color;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(m.viewProjection));
    glUniform1f(p.round, round ? 1.0f : 0.0f);
    glUniform3f(p.cameraPos, camera.position.x, camera.position.y, camera.position.z);
    SetFog(p.fogColor, p.fog, env.fog);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ColorVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(vertices.size()));
    ++stats.drawCalls;
}

void GlRenderDevice::Render(const CameraView& camera, const RenderList& list) {
    stats = {};
    stats.meshesSubmitted = int(list.meshes.size());
    if (context) context->MakeCurrent();
    GLuint fbo = screenFbo;
    Vector2Int size = screen;
    if (camera.targetTexture) {
        const GlTarget* t = targets.Get(camera.targetTexture);
        if (!t) {
            Debug::LogWarning("Render: the camera's render texture was destroyed; nothing drawn");
            return;
        }
        fbo = t->fbo;
        size = {t->width, t->height};
    }
    const Rect vp = ViewportPixels(camera, size);
    if (vp.width < 1 || vp.height < 1) return;
    const float aspect = vp.width / vp.height;
    const CameraMatrices m = ComputeCameraMatrices(camera, aspect);
    const VisibleSet visible = CullMeshes(list, Frustum::FromMatrix(m.viewProjection), camera.position,
                                          camera.cullingMask, [&](MeshHandle h, Bounds& b) {
                                              const GlMesh* mesh = meshes.Get(h);
                                              if (mesh) b = mesh->bounds;
                                              return mesh != nullptr && mesh->indexCount > 0;
                                          });
    stats.meshesCulled = visible.culled;

    const Environment& env = list.environment;
    const bool shadowsOn = env.sun.enabled && env.sun.shadows && env.sun.intensity > 0 && EnsureShadowMap();
    Matrix4x4 lightViewProj(1.0f);
    if (shadowsOn) {
        CameraView shadowCamera = camera;
        shadowCamera.farClipPlane =
            std::min(camera.farClipPlane, camera.nearClipPlane + std::max(env.sun.shadowDistance, 1.0f));
        lightViewProj = FitShadow(shadowCamera, aspect, SunDirection(env.sun));
        ShadowPass(list, lightViewProj);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glScissor(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (camera.clearFlags) {
        case CameraClear::Skybox:
        case CameraClear::SolidColor:
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
    if (camera.clearFlags == CameraClear::Skybox) SkyPass(m, env);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // left-handed meshes: clockwise seen from the front
    glCullFace(GL_BACK);
    MeshPass(list, visible.opaque, camera, m, lightViewProj, shadowsOn);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    scratch.clear();
    BuildRibbons(list.lines, camera.position, camera.cullingMask, scratch);
    ColorPass(scratch, GL_TRIANGLES, m, camera, env, false);

    glDepthMask(GL_FALSE);
    MeshPass(list, visible.transparent, camera, m, lightViewProj, shadowsOn);
    scratch.clear();
    BuildBillboards(list.billboards, camera, scratch);
    ColorPass(scratch, GL_TRIANGLES, m, camera, env, true);

    scratch.clear();
    BuildDebugLines(list.debugLines, scratch);
    if (list.debugLinesOnTop) glDisable(GL_DEPTH_TEST);
    Environment noFog;  // debug lines stay readable at any distance
    noFog.fog.enabled = false;
    ColorPass(scratch, GL_LINES, m, camera, noFog, false);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (const GLenum err = glGetError(); err != GL_NO_ERROR)
        Debug::LogWarning("Render: GL error " + std::to_string(err) + " during the frame");
}

}  // namespace engine::gl

namespace engine::gl {

void GlRenderDevice::RenderOverlay(const OverlayList& overlay) {
    if (overlay.vertices.empty() || overlay.batches.empty()) return;
    if (context) context->MakeCurrent();
    GLuint fbo = screenFbo;
    Vector2Int size = screen;
    if (overlay.target) {
        const GlTarget* t = targets.Get(overlay.target);
        if (!t) return;
        fbo = t->fbo;
        size = {t->width, t->height};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const OverlayProgram& p = programs.overlay;
    glUseProgram(p.id);
    glUniform2f(p.screen, float(size.x), float(size.y));
    glUniform1i(p.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlay.vertices.size() * sizeof(OverlayVertex)),
                 overlay.vertices.data(), GL_STREAM_DRAW);
    for (const OverlayBatch& b : overlay.batches) {
        if (b.vertexCount == 0 || size_t(b.firstVertex) + b.vertexCount > overlay.vertices.size()) continue;
        GLuint tex = whiteTexture;
        if (b.texture) {
            const GlTexture* t = textures.Get(b.texture);
            if (!t) continue;
            tex = t->id;
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        if (b.clip.width > 0 && b.clip.height > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(b.clip.x), GLint(b.clip.y), GLsizei(b.clip.width), GLsizei(b.clip.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, GLint(b.firstVertex), GLsizei(b.vertexCount - b.vertexCount % 3));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
