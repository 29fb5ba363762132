/*
 * Implements the rotation helpers on glm quaternions, plus normalising and stepping functions.
 * Euler and EulerAngles are a pair: the order in which one multiplies decides which matrix cells
 * the other reads, so they must change together. Degrees are converted to radians only at the glm
 * calls.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quaternion Euler(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, Vec3::right);
    const Quaternion qy = glm::angleAxis(r.y, Vec3::up);
    const Quaternion qz = glm::angleAxis(r.z, Vec3::forward);
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of qy * qx * qz: read pitch from the rotated forward's height, then yaw and roll.
    const Matrix4x4 m = glm::mat4_cast(q);
    // glm matrices are indexed column first, so m[2] is the rotated forward axis and its y is
    // -sin(pitch).
    const float sinX = -m[2][1];
    float x, y, z;
    // Near straight up or down, yaw and roll turn about the same axis and only their combination
    // can be recovered. Roll is set to 0 and yaw takes it all: pitch 90, yaw 30, roll 10 comes
    // back as 90, 20, 0.
    if (std::abs(sinX) > 0.9999f) {
        x = std::copysign(glm::half_pi<float>(), sinX);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    Vector3 deg = glm::degrees(Vector3{x, y, z});
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0) deg[i] += 360.0f;
    }
    return deg;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), Normalized(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (glm::dot(f, f) < 1e-12f) return kIdentity;
    Vector3 r = glm::cross(up, f);
    // With `up` parallel to forward the cross product vanishes, so another reference axis is used:
    // world up, or world right when forward is itself nearly vertical.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? Vec3::up : Vec3::right, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(Normalized(from), Normalized(to));
}

Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3::zero;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: with a step of 3 towards 10, 2 becomes 5 but
    // 8 becomes 10.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // The zero-length test still matters when maxDelta is negative, where the first test fails and
    // the division would be 0/0.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

}  // namespace engine
