// GL backend: one camera's frame. Order: shadow map, clear/sky, opaque meshes front to back, line
// ribbons, transparent meshes back to front, particles, debug lines.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/RenderDeviceGl.h"

namespace engine::gl {

namespace {

void SetColor3(GLint loc, const Color& c, float scale = 1.0f) {
    glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}

// Packs the fog range and its switch into one vec3: x is the start, y the end, and z is 1 or 0 for
// on or off.
void SetFog(GLint colorLoc, GLint fogLoc, const Fog& fog) {
    SetColor3(colorLoc, fog.color);
    glUniform3f(fogLoc, fog.startDistance, fog.endDistance, fog.enabled ? 1.0f : 0.0f);
}

/// CPU time of the whole process: on software GL it includes the rasteriser's threads.
double ProcessCpuSeconds() {
    // A failed clock read gives 0, so the pass timings are only meaningful when both of their
    // readings succeed.
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Gives the direction the light travels. A unit vector has a dot product of 1 with itself and
// passes the test; a zero or NaN result fails it and becomes straight down, so callers get a
// usable axis. Shaders are given the negated vector, which points to the sun.
Vector3 SunDirection(const DirectionalLight& sun) {
    const Vector3 d = Normalized(sun.direction);
    return glm::dot(d, d) > 0.5f ? d : Vec3::down;
}

}  // namespace

// Builds the light's orthographic view-projection for the part of the view that receives shadows.
// Render passes a camera whose far plane is already cut to the shadow distance. ShadowPass
// compares the returned matrix exactly with the last one, so the rounding and snapping here decide
// how often the map can be reused.
Matrix4x4 GlRenderDevice::FitShadow(const CameraView& camera, float aspect, const Vector3& lightDir) const {
    // Bound the slice of the view frustum that the shadow map covers with a sphere: its size does not
    // change as the camera turns, so shadows do not swim; the centre is snapped to whole texels too.
    const Matrix4x4 inv = glm::inverse(ComputeCameraMatrices(camera, aspect).viewProjection);
    Vector3 corners[8];
    Vector3 centre{0, 0, 0};
    // The three low bits of i pick the sign of x, y and z in clip space: i = 5 (binary 101) is the
    // corner (1, -1, 1). The division by w undoes the perspective.
    for (int i = 0; i < 8; ++i) {
        const Vector4 p = inv * Vector4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
        corners[i] = Vector3(p) / p.w;
        centre += corners[i] / 8.0f;
    }
    float radius = 0;
    for (const Vector3& c : corners)
        radius = std::max(radius, Distance(c, centre));
    // Rounding up hides the small float differences in the radius as the camera turns, which would
    // otherwise change the texel size. The floor of 1 keeps the projection from collapsing.
    radius = std::max(std::ceil(radius), 1.0f);
    // With a coarse fit the map covers a little more than the sphere and its centre moves in steps of
    // that margin, so a camera that moves or turns keeps the same light view for a while and the map
    // need not be drawn again (RenderOptions::shadowFitMargin).
    const float margin = std::clamp(options.shadowFitMargin, 0.0f, 1.0f);
    const float inner = radius;
    if (margin > 0) radius = std::ceil(radius * (1.0f + margin));
    // lookAt needs an up vector that is not parallel to the view direction. A nearly vertical sun,
    // which includes the straight-down fallback of SunDirection, therefore uses forward.
    const Vector3 up = std::abs(lightDir.y) > 0.99f ? Vec3::forward : Vec3::up;
    const float backoff = radius + 200.0f;  // casters behind the slice (tall buildings) still cast
    // This first view sits at the world origin and only rotates, so the snapping grid stays fixed
    // in the world instead of moving with the camera.
    Matrix4x4 view = glm::lookAtLH(Vector3(0), lightDir, up);
    Vector4 c = view * Vector4(centre, 1);
    const float texel = 2.0f * radius / float(shadowMapSize);
    // A whole number of texels, and at most the margin: the sphere stays inside the snapped square.
    const float step = std::max(texel, std::floor((radius - inner) / texel) * texel);
    // Example: an inner radius of 64 with margin 0.25 gives radius 80; with a 1024 map a texel is
    // 160 / 1024 = 0.15625, and the margin of 16 holds 102 whole texels, so the step is 15.9375.
    // With margin 0 the step is one texel.
    c.x = std::floor(c.x / step) * step;
    c.y = std::floor(c.y / step) * step;
    // Depth has no texel grid, so it is snapped only for the coarse fit, where an unsnapped z
    // would change the matrix with each camera move and defeat the reuse of the map.
    if (margin > 0) c.z = std::floor(c.z / step) * step;
    const Vector3 snapped = Vector3(glm::inverse(view) * c);
    // The eye is pulled back against the light so that the near plane at 0 lies ahead of distant
    // casters. With radius 80 the backoff is 280 and the far plane 360, which puts the covered
    // sphere between depths 200 and 360.
    view = glm::lookAtLH(snapped - lightDir * backoff, snapped, up);
    const Matrix4x4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, backoff + radius);
    return proj * view;
}

// A mesh can be merged only if its positions and indices are held on the CPU and it is small
// enough. The lower of the option and kBatchCopyMaxVertices is the limit; an option of 0 or less
// turns merging off. Positions are three floats each, so 72 floats count as 24 vertices.
bool GlRenderDevice::Batchable(const GlMesh& m) const {
    const size_t limit = std::min(size_t(std::max(options.batchMaxVertices, 0)), kBatchCopyMaxVertices);
    const size_t vertices = m.cpuPositions.size() / 3;
    return vertices > 0 && vertices <= limit && !m.cpuIndices.empty();
}

// Adds a copy of the mesh, already moved to world space, to the shared batch arrays. That lets
// meshes with different transforms share one draw, which must then use an identity model matrix.
// The caller clears the arrays beforehand and calls UploadBatch afterwards.
void GlRenderDevice::AppendToBatch(const MeshDraw& d, const GlMesh& m, bool withNormals) {
    const auto base = uint32_t(batchVertices.size());
    const size_t n = m.cpuPositions.size() / 3;
    // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale,
    // where the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.localToWorld)));
    const bool colors = d.useVertexColors && m.hasColors;
    const bool normals = m.hasNormals && m.cpuNormals.size() == n * 3;
    batchVertices.resize(base + n);
    stats.batchVertices += int64_t(n);
    for (size_t i = 0; i < n; ++i) {
        BatchVertex& v = batchVertices[base + i];
        const float* p = &m.cpuPositions[3 * i];
        const Vector4 w = d.localToWorld * Vector4(p[0], p[1], p[2], 1.0f);
        v.position[0] = w.x;
        v.position[1] = w.y;
        v.position[2] = w.z;
        // A mesh without normals faces +y, as the per-draw path's constant attribute does.
        Vector3 nn{0, 0, 0};
        // ShadowPass passes false, since a depth-only draw has no use for normals; they stay zero
        // there.
        if (withNormals)
            nn = normalMatrix *
                 (normals ? Vector3(m.cpuNormals[3 * i], m.cpuNormals[3 * i + 1], m.cpuNormals[3 * i + 2])
                          : Vector3(0, 1, 0));
        v.normal[0] = nn.x;
        v.normal[1] = nn.y;
        v.normal[2] = nn.z;
        // White stands in when the draw ignores vertex colours or the mesh has none, so the batch
        // can be drawn with vertex colours switched on throughout.
        for (int c = 0; c < 4; ++c)
            v.color[c] = colors ? m.cpuColors[4 * i + size_t(c)] : 1.0f;
    }
    // Indices are shifted by the vertices already in the batch: after a 24-vertex mesh, index 5 of
    // the next one becomes 29.
    for (uint32_t index : m.cpuIndices)
        batchIndices.push_back(base + index);
}

// Sends the batch arrays to the GPU and leaves batchVao bound for the draw that follows. The
// vertex array comes first because the element buffer binding is stored in it. glBufferData
// replaces the whole store, so the shadow and main passes can both use these buffers in one frame.
void GlRenderDevice::UploadBatch() {
    glBindVertexArray(batchVao);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batchVertices.size() * sizeof(BatchVertex)),
                 batchVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batchIndices.size() * sizeof(uint32_t)),
                 batchIndices.data(), GL_STREAM_DRAW);
}

namespace {

// Folds one value into a running hash. The result depends on order, so the same casters listed in
// another order normally give another signature.
uint64_t Mix(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Hashes the raw bits of the 16 floats, two to each 64-bit value, so eight Mix steps cover the
// matrix. Comparing bits makes 0.0 and -0.0 differ, which costs at most a needless redraw. memcpy
// reads the bits without breaking the aliasing rules.
uint64_t MixMatrix(uint64_t h, const Matrix4x4& m) {
    const float* f = glm::value_ptr(m);
    for (int i = 0; i < 16; i += 2) {
        uint32_t a, b;
        std::memcpy(&a, f + i, 4);
        std::memcpy(&b, f + i + 1, 4);
        h = Mix(h, (uint64_t(a) << 32) | b);
    }
    return h;
}

}  // namespace

// Works in two stages: it gathers the casters with their signature, then either keeps the old map
// or redraws it. The signature, light matrix and frame counter live in the device between calls.
// Only the redraw touches GL state, so Render sets its own frame buffer and viewport afterwards.
void GlRenderDevice::ShadowPass(const RenderList& list, const Matrix4x4& lightViewProj) {
    const Frustum frustum = Frustum::FromMatrix(lightViewProj);
    // The casters, and a signature of them and of the light's view: when it matches the map already
    // drawn, nothing that casts has moved and the map is kept.
    casterScratch.clear();
    // With no casters the signature stays at this start value, so an emptied scene is redrawn and
    // then counts as still.
    uint64_t casters = 0x5ad0u;
    for (uint32_t i = 0; i < uint32_t(list.meshes.size()); ++i) {
        const MeshDraw& d = list.meshes[i];
        // Transparent draws cast nothing, as the map can only hold a solid depth. The threshold
        // sits just below 1 to tolerate rounding in alpha.
        if (!d.castShadows || d.unlit || d.color.a < 0.999f) continue;
        const GlMesh* m = meshes.Get(d.mesh);
        // Missing and empty meshes are dropped here, so the drawing loop below can use the mesh of
        // each gathered index without another check.
        if (!m || m->indexCount == 0) continue;
        const Bounds world = TransformBounds(m->bounds, d.localToWorld);
        if (!frustum.Intersects(world)) continue;
        const float minSize = options.shadowCasterMinSize;
        // A caster is dropped only if it is small along all three axes: with a limit of 0.5, a
        // pole of 0.1 x 5 x 0.1 still casts. A limit of 0 turns the test off.
        if (minSize > 0 && world.size.x < minSize && world.size.y < minSize && world.size.z < minSize) {
            ++stats.shadowCastersTooSmall;
            continue;
        }
        casterScratch.push_back(i);
        // The mesh key and generation go in beside the transform, so swapping a mesh or a change
        // of generation forces a redraw just as movement does.
        casters = MixMatrix(Mix(Mix(casters, d.mesh.Key()), m->generation), d.localToWorld);
    }
    stats.shadowCasters = int(casterScratch.size());
    // An old map is valid only for the exact light matrix it was drawn with, because MeshPass
    // looks shadows up with the current one.
    if (options.reuseStillShadowMap && shadowMapDrawn && lightViewProj == shadowLight) {
        const bool still = casters == shadowCasters;
        // Counts each frame that could reuse the map. With an interval of 3, moving casters give 1
        // and 2 (reuse), then 3 (redraw). An interval of 1 redraws whenever something moved. After
        // a long still spell the count is already high, so the first movement shows at once.
        const bool recentEnough = ++framesSinceShadow < std::max(options.movingCasterShadowInterval, 1);
        if (still || recentEnough) {
            stats.shadowMapReused = true;
            return;
        }
    }
    shadowCasters = casters;
    shadowLight = lightViewProj;
    shadowMapDrawn = true;
    framesSinceShadow = 0;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    // glClear obeys both the scissor box and the depth mask, so leftovers from another pass would
    // leave part or all of the old depth in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of each triangle are drawn, so open or single-sided meshes cast whichever way
    // they face the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(programs.shadow.id);
    glUniformMatrix4fv(programs.shadow.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    batchVertices.clear();
    batchIndices.clear();
    for (uint32_t i : casterScratch) {
        const MeshDraw& d = list.meshes[i];
        const GlMesh* m = meshes.Get(d.mesh);
        if (Batchable(*m)) {
            AppendToBatch(d, *m, false);
            continue;
        }
        glUniformMatrix4fv(programs.shadow.model, 1, GL_FALSE, glm::value_ptr(d.localToWorld));
        glBindVertexArray(m->vao);
        glDrawElements(GL_TRIANGLES, m->indexCount, m->indexType, nullptr);
        ++stats.shadowDrawCalls;
        stats.shadowTriangles += m->indexCount / 3;
    }
    if (!batchIndices.empty()) {
        // Every small caster at once: depth only, so one draw whatever their materials.
        UploadBatch();
        const Matrix4x4 identity(1.0f);
        // Batched vertices are already in world space, so the model matrix must not move them
        // again.
        glUniformMatrix4fv(programs.shadow.model, 1, GL_FALSE, glm::value_ptr(identity));
        glDrawElements(GL_TRIANGLES, GLsizei(batchIndices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.shadowDrawCalls;
        stats.shadowTriangles += int64_t(batchIndices.size() / 3);
    }
    // Shadow draws are counted apart and added to the total once. A reused map returns earlier and
    // adds none.
    stats.drawCalls += stats.shadowDrawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Fills the viewport behind everything else, so it neither tests nor writes depth. It leaves both
// switched off, and Render turns them on again before the opaque meshes.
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
    // A disabled sun is sent as black through a scale of 0, so the shader needs no separate
    // switch; MeshPass does the same.
    SetColor3(p.sunColor, env.sun.color, env.sun.enabled ? env.sun.intensity : 0.0f);
    glUniform1f(p.sunGlow, env.sky.sunGlow);
    // A core profile draws nothing without a vertex array bound, even for this single triangle.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Draws the listed meshes with the lit program. Larger ones are drawn at once, small ones are
// sorted into groups by material and drawn afterwards from one merged buffer. That changes the
// order, so Render asks for merging only for opaque meshes; transparent ones must keep theirs.
// Indices in order must refer to meshes that still exist, as they are used without a check.
void GlRenderDevice::MeshPass(const RenderList& list, const std::vector<uint32_t>& order,
                              const CameraView& camera, const CameraMatrices& m,
                              const Matrix4x4& lightViewProj, bool shadowsOn, bool mergeSmall) {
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
    // A fit radius of 80 scales by 1 / 80 = 0.0125, so a 1024 map gives 2 / 12.8 = 0.15625, the
    // same texel size as in FitShadow. The tiny addend avoids a division by zero.
    const float worldTexel = 2.0f / (clipPerMetre * float(shadowMapSize) + 1e-6f);
    glUniform1f(p.normalOffset, worldTexel * 1.5f);
    glUniform3f(p.cameraPos, camera.position.x, camera.position.y, camera.position.z);
    SetFog(p.fogColor, p.fog, env.fog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glUniform1i(p.shadowMap, 0);
    // Small opaque meshes go into one batch per material; the depth test makes their order moot.
    for (BatchGroup& g : batchGroups)
        g.draws.clear();
    // Groups outlive the pass so that their draw lists keep their memory. Only the first
    // groupsUsed entries belong to this pass; those beyond hold stale materials and must not be
    // read.
    size_t groupsUsed = 0;
    for (uint32_t i : order) {
        const MeshDraw& d = list.meshes[i];
        const GlMesh* mesh = meshes.Get(d.mesh);
        if (mergeSmall && Batchable(*mesh)) {
            const bool shadowed = shadowsOn && d.receiveShadows;
            size_t g = 0;
            // Linear search over the groups opened so far, so its cost grows with the number of
            // different materials among the small meshes.
            while (g < groupsUsed && !batchGroups[g].Matches(d, shadowed))
                ++g;
            if (g == groupsUsed) {
                if (groupsUsed == batchGroups.size()) batchGroups.emplace_back();
                BatchGroup& fresh = batchGroups[groupsUsed++];
                fresh.color = d.color;
                fresh.unlit = d.unlit;
                fresh.shadowed = shadowed;
                fresh.cull = d.cull;
            }
            batchGroups[g].draws.push_back(i);
            continue;
        }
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
        // An attribute without an array takes GL's current value, which is 0, 0, 0, 1 by default:
        // a zero normal and black. An upward normal and white are set instead.
        if (!mesh->hasNormals) glVertexAttrib3f(1, 0, 1, 0);
        if (!mesh->hasColors) glVertexAttrib4f(2, 1, 1, 1, 1);
        glDrawElements(GL_TRIANGLES, mesh->indexCount, mesh->indexType, nullptr);
        ++stats.meshesDrawn;
        ++stats.drawCalls;
        stats.triangles += mesh->indexCount / 3;
    }
    if (groupsUsed > 0) {
        batchVertices.clear();
        batchIndices.clear();
        for (size_t g = 0; g < groupsUsed; ++g) {
            BatchGroup& group = batchGroups[g];
            // Groups lie one after another in the shared index array, and each records its range.
            // If the first has 36 indices, the second starts at index 36, which the draw below
            // turns into byte offset 144.
            group.firstIndex = batchIndices.size();
            for (uint32_t i : group.draws)
                AppendToBatch(list.meshes[i], *meshes.Get(list.meshes[i].mesh), true);
            group.indexCount = batchIndices.size() - group.firstIndex;
        }
        UploadBatch();
        const Matrix4x4 identity(1.0f);
        const glm::mat3 identity3(1.0f);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
        glUniform1f(p.useVertexColor, 1.0f);  // white where a draw ignores its vertex colours
        for (size_t g = 0; g < groupsUsed; ++g) {
            const BatchGroup& group = batchGroups[g];
            glUniform4f(p.color, group.color.r, group.color.g, group.color.b, group.color.a);
            glUniform1f(p.unlit, group.unlit ? 1.0f : 0.0f);
            glUniform1f(p.shadowOn, group.shadowed ? 1.0f : 0.0f);
            if (group.cull == CullMode::Back) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(group.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(group.firstIndex * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.meshesDrawn += int(group.draws.size());
            stats.meshesBatched += int(group.draws.size());
            stats.triangles += int64_t(group.indexCount / 3);
        }
    }
    // ColorPass does not set culling itself, so it goes off here to keep both sides of ribbons and
    // billboards visible.
    glDisable(GL_CULL_FACE);
}

// Uploads the vertices to the shared stream buffer and draws them in one call. Blending and depth
// state are the caller's; the round flag is set only for billboards. The vertices are copied by
// the upload, so the caller may clear and refill its array straight away.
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

// Draws one camera into its render texture or the screen buffer. It culls first, then fits and
// fills the shadow map, and draws the visible sets from opaque to transparent. The passes share GL
// state, so their order matters: each block sets only what the one before left wrong.
void GlRenderDevice::Render(const CameraView& camera, const RenderList& list) {
    // Figures cover a single call, so with several cameras they must be read between calls.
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
    // A viewport under one pixel is left before the division below, which would fail for a height
    // of 0. Nothing is cleared in that case.
    if (vp.width < 1 || vp.height < 1) return;
    const float aspect = vp.width / vp.height;
    const CameraMatrices m = ComputeCameraMatrices(camera, aspect);
    // The callback supplies mesh bounds and reports false for meshes that are gone or have no
    // indices, so such draws can be left out of the sets MeshPass receives.
    const VisibleSet visible = CullMeshes(list, Frustum::FromMatrix(m.viewProjection), camera.position,
                                          camera.cullingMask, [&](MeshHandle h, Bounds& b) {
                                              const GlMesh* mesh = meshes.Get(h);
                                              if (mesh) b = mesh->bounds;
                                              return mesh != nullptr && mesh->indexCount > 0;
                                          });
    stats.meshesCulled = visible.culled;

    const Environment& env = list.environment;
    // EnsureShadowMap stands last so that it is not called when the sun casts no shadows. If it
    // fails, the frame is drawn without them.
    const bool shadowsOn = env.sun.enabled && env.sun.shadows && env.sun.intensity > 0 && EnsureShadowMap();
    Matrix4x4 lightViewProj(1.0f);
    if (shadowsOn) {
        CameraView shadowCamera = camera;
        // A shorter far plane spends the map's texels on a smaller slice. With near 0.1, far 1000
        // and a shadow distance of 100, the slice ends at 100.1.
        shadowCamera.farClipPlane =
            std::min(camera.farClipPlane, camera.nearClipPlane + std::max(env.sun.shadowDistance, 1.0f));
        lightViewProj = FitShadow(shadowCamera, aspect, SunDirection(env.sun));
        // GL runs queued work later, so the clocks are read only after a finish; otherwise earlier
        // work would be counted in this pass. The stalls are paid only when timing is on.
        if (options.timePasses) glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = options.timePasses ? ProcessCpuSeconds() : 0;
        ShadowPass(list, lightViewProj);
        if (options.timePasses) {
            glFinish();
            stats.shadowPassSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            stats.shadowPassCpuSeconds = ProcessCpuSeconds() - cpu0;
        }
    }
    const auto mainStart = std::chrono::steady_clock::now();
    const double mainCpuStart = options.timePasses ? ProcessCpuSeconds() : 0;

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    // The viewport does not limit glClear, but the scissor box does. Without it a camera covering
    // part of the target would wipe the rest.
    glScissor(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the write masks, so they are opened before it.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (camera.clearFlags) {
        case CameraClear::Skybox:
        case CameraClear::SolidColor:
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours already in the target, so this camera can draw over an earlier one
        // without being hidden by its depth.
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
    MeshPass(list, visible.opaque, camera, m, lightViewProj, shadowsOn, true);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1 gives 0.5
    // + 0.5 = 1, whereas the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    scratch.clear();
    BuildRibbons(list.lines, camera.position, camera.cullingMask, scratch);
    // Ribbons are blended while depth writes are still on, so they hide transparent meshes and
    // particles behind them.
    ColorPass(scratch, GL_TRIANGLES, m, camera, env, false);

    // From here on depth is tested but not written: solid geometry still hides these draws, but
    // they do not cut holes in one another.
    glDepthMask(GL_FALSE);
    MeshPass(list, visible.transparent, camera, m, lightViewProj, shadowsOn, false);
    scratch.clear();
    BuildBillboards(list.billboards, camera, scratch);
    ColorPass(scratch, GL_TRIANGLES, m, camera, env, true);

    scratch.clear();
    BuildDebugLines(list.debugLines, scratch);
    if (list.debugLinesOnTop) glDisable(GL_DEPTH_TEST);
    Environment noFog;  // debug lines stay readable at any distance
    noFog.fog.enabled = false;
    ColorPass(scratch, GL_LINES, m, camera, noFog, false);

    // Puts back the state that later passes would trip over, above all depth writes and the
    // scissor box, which both affect clears.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (options.timePasses) {
        glFinish();
        stats.mainPassSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - mainStart).count();
        stats.mainPassCpuSeconds = ProcessCpuSeconds() - mainCpuStart;
    }
    // Reads one error flag only. It may stem from GL calls made before this frame if nothing has
    // checked since.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR)
        Debug::LogWarning("Render: GL error " + std::to_string(err) + " during the frame");
}

}  // namespace engine::gl

namespace engine::gl {

// Draws 2D triangles over what the target already holds, with no clear and no depth, in the order
// of the batches. It therefore has to run after Render for the same target. An overlay whose
// target is gone is dropped silently.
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
        // Skips empty ranges and ranges that run past the array: with 100 vertices, a batch of 6
        // from 96 would need 102.
        if (b.vertexCount == 0 || size_t(b.firstVertex) + b.vertexCount > overlay.vertices.size()) continue;
        // Untextured batches sample whiteTexture, so one program serves both kinds. A batch whose
        // own texture is gone is skipped, while the others still draw.
        GLuint tex = whiteTexture;
        if (b.texture) {
            const GlTexture* t = textures.Get(b.texture);
            if (!t) continue;
            tex = t->id;
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        // A clip without area means no clipping, not that everything is hidden. Its values go to
        // glScissor unchanged, so y counts from the bottom of the target.
        if (b.clip.width > 0 && b.clip.height > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(b.clip.x), GLint(b.clip.y), GLsizei(b.clip.width), GLsizei(b.clip.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Rounds down to whole triangles: 8 vertices draw as 6.
        glDrawArrays(GL_TRIANGLES, GLint(b.firstVertex), GLsizei(b.vertexCount - b.vertexCount % 3));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
