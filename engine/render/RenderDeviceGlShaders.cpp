// GL backend: the shader sources and their compilation. Every source is written once in GLSL ES 3.00;
// on desktop GL the first line is swapped for "#version 330 core" and nothing else changes.
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderDeviceGl.h"

namespace engine::gl {

namespace {

// Positions go to world space first, and the shadow and camera transforms both start from there.
// The normal is renormalised because scaling can change its length, and only a unit n makes
// uNormalOffset a distance in world units. The vertex layout must supply position at location 0,
// normal at 1 and colour at 2.
const char* kLitVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vWorldPos = world.xyz;
    vNormal = n;
    vColor = aColor;
    // Sampling the shadow map a little off the surface keeps lit faces free of acne.
    vShadowPos = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// ShadowFactor averages four depth comparisons and returns 1.0, fully lit, outside the light's
// map. Three lit taps of four give 0.75, which a strength of 0.75 turns into 0.25 + 0.75 * 0.75 =
// 0.8125 of the sunlight; ambient is added separately and is not darkened. Faces turned away from
// the sun skip the lookup because ndl is already 0. Fog is applied last, to unlit colours too:
// start 60, end 400 and distance 230 give f = 0.5, and the 0.001 floor avoids a division by zero
// when start and end coincide.
const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform float uUseVertexColor;
uniform float uUnlit;
uniform vec3 uLightDir;      // towards the light
uniform vec3 uLightColor;    // colour * intensity; zero when the sun is off
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;           // start, end, enabled
out vec4 fragColor;

float ShadowFactor() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s = 0.0;
    float o = uShadowTexel * 0.75;
    s += texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2( o, -o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o,  o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2( o,  o), p.z));
    return s * 0.25;
}

void main() {
    vec4 base = uColor * mix(vec4(1.0), vColor, uUseVertexColor);
    vec3 rgb = base.rgb;
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        // Hemisphere ambient: faces that look up get the sky's light, faces that look down the ground's,
        // so the sides of voxel shapes read apart even in shadow.
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float ndl = max(dot(n, uLightDir), 0.0);
        float lit = 1.0;
        if (uShadowOn > 0.5 && ndl > 0.0) lit = mix(1.0 - uShadowStrength, 1.0, ShadowFactor());
        rgb = base.rgb * (ambient + uLightColor * (ndl * lit));
    }
    if (uFog.z > 0.5) {
        float d = distance(vWorldPos, uCameraPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// The lit vertex shader projects with uLightViewProj as well, so both passes need the same matrix
// or its lookups miss the depths stored here. Only attribute 0 is read, the lit shader's position
// slot.
const char* kShadowVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// Empty because the pass needs depth alone, which is written without any colour output.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), so a three-vertex draw needs no
// attributes. With z equal to w the sky lands at depth 1.0, where a strict less-than test against
// a buffer cleared to 1.0 would reject it.
const char* kSkyVertex = R"(#version 300 es
precision highp float;
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, from the vertex id alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel onto the near and far planes and takes the direction between them, which
// also holds for orthographic views. Testing the sign of dir.y keeps the base of pow from going
// negative, where its result is undefined, and both branches meet at uHorizon. The glow adds a
// tight lobe and a wide one at a quarter of its strength, so straight at the sun it reaches 1.25 *
// uSunGlow.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
    vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    vec3 rgb = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uGround, pow(-dir.y, 0.4));
    float sun = max(dot(dir, uSunDir), 0.0);
    rgb += uSunColor * (uSunGlow * pow(sun, 48.0) + uSunGlow * 0.25 * pow(sun, 6.0));
    fragColor = vec4(rgb, 1.0);
}
)";

// There is no model matrix: positions arrive in world space. Colour sits at location 1 and uv at
// 2, following the field order of ColorVertex and not that of the lit layout.
const char* kColorVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec4 vColor;
out vec2 vUv;
void main() {
    vWorldPos = aPosition;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// With uRound set, alpha is full up to a squared radius of 0.35, half at 0.675 and zero at 1.0;
// quad corners have 2.0 and are discarded. Fog changes only rgb, so a distant particle keeps its
// transparency.
const char* kColorFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
in vec4 vColor;
in vec2 vUv;
uniform float uRound;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uRound > 0.5) {
        // Particles are soft discs, not squares.
        float r2 = dot(vUv, vUv);
        if (r2 > 1.0) discard;
        c.a *= 1.0 - smoothstep(0.35, 1.0, r2);
    }
    if (uFog.z > 0.5) {
        float d = distance(vWorldPos, uCameraPos);
        c.rgb = mix(c.rgb, uFogColor, clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0));
    }
    fragColor = c;
}
)";

// Maps pixels to clip space with the origin at the bottom left: on an 800 by 600 screen (0, 0)
// becomes (-1, -1) and (400, 300) becomes (0, 0).
const char* kOverlayVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Replaces the text up to, but not including, the first newline, so line numbers in compile logs
// stay the same on both kinds of context. Each source must therefore start with its version line,
// directly after the opening of the raw string.
std::string ForContext(const char* source, bool gles) {
    std::string s = source;
    if (!gles) s.replace(0, s.find('\n'), "#version 330 core");
    return s;
}

// Returns 0 after logging when compilation fails, with the shader object already deleted. GL
// copies the source in glShaderSource, so the local string may die on return.
GLuint Compile(GLenum stage, const char* source, bool gles, const char* name) {
    const std::string text = ForContext(source, gles);
    const char* ptr = text.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Debug::LogError(std::string("render: shader ") + name + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vs, const char* fs, bool gles, const char* name) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, gles, name);
    // Both stages are compiled before either result is tested, so one run reports the errors of
    // both.
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, gles, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // The program keeps attached shaders alive; deleting them here only marks them, and GL frees
    // them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Debug::LogError(std::string("render: program ") + name + " does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

// Needs a current GL context. On false, programs that did link keep their ids in `out`, where
// DestroyPrograms can still release them, and no uniform location has been looked up.
bool BuildPrograms(bool gles, Programs& out) {
    LitProgram& l = out.lit;
    l.id = Link(kLitVertex, kLitFragment, gles, "lit");
    out.shadow.id = Link(kShadowVertex, kShadowFragment, gles, "shadow");
    out.sky.id = Link(kSkyVertex, kSkyFragment, gles, "sky");
    out.color.id = Link(kColorVertex, kColorFragment, gles, "color");
    out.overlay.id = Link(kOverlayVertex, kOverlayFragment, gles, "overlay");
    if (!l.id || !out.shadow.id || !out.sky.id || !out.color.id || !out.overlay.id) return false;
    out.overlay.screen = glGetUniformLocation(out.overlay.id, "uScreen");
    out.overlay.texture = glGetUniformLocation(out.overlay.id, "uTexture");
    // A name that is missing or optimised away yields -1, which glUniform calls silently ignore,
    // so a misspelt name here shows up only as a uniform that has no effect.
    auto at = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    l.model = at(l.id, "uModel");
    l.viewProj = at(l.id, "uViewProj");
    l.normalMatrix = at(l.id, "uNormalMatrix");
    l.lightViewProj = at(l.id, "uLightViewProj");
    l.normalOffset = at(l.id, "uNormalOffset");
    l.color = at(l.id, "uColor");
    l.useVertexColor = at(l.id, "uUseVertexColor");
    l.unlit = at(l.id, "uUnlit");
    l.lightDir = at(l.id, "uLightDir");
    l.lightColor = at(l.id, "uLightColor");
    l.ambientSky = at(l.id, "uAmbientSky");
    l.ambientGround = at(l.id, "uAmbientGround");
    l.shadowMap = at(l.id, "uShadowMap");
    l.shadowOn = at(l.id, "uShadowOn");
    l.shadowStrength = at(l.id, "uShadowStrength");
    l.shadowTexel = at(l.id, "uShadowTexel");
    l.cameraPos = at(l.id, "uCameraPos");
    l.fogColor = at(l.id, "uFogColor");
    l.fog = at(l.id, "uFog");
    out.shadow.model = at(out.shadow.id, "uModel");
    out.shadow.lightViewProj = at(out.shadow.id, "uLightViewProj");
    SkyProgram& s = out.sky;
    s.invViewProj = at(s.id, "uInvViewProj");
    s.top = at(s.id, "uTop");
    s.horizon = at(s.id, "uHorizon");
    s.ground = at(s.id, "uGround");
    s.sunDir = at(s.id, "uSunDir");
    s.sunColor = at(s.id, "uSunColor");
    s.sunGlow = at(s.id, "uSunGlow");
    ColorProgram& c = out.color;
    c.viewProj = at(c.id, "uViewProj");
    c.round = at(c.id, "uRound");
    c.cameraPos = at(c.id, "uCameraPos");
    c.fogColor = at(c.id, "uFogColor");
    c.fog = at(c.id, "uFog");
    return true;
}

void DestroyPrograms(Programs& p) {
    for (GLuint id : {p.lit.id, p.shadow.id, p.sky.id, p.color.id, p.overlay.id})
        if (id) glDeleteProgram(id);
    // Clearing the ids and locations makes a second call do nothing.
    p = Programs{};
}

}  // namespace engine::gl
