// World values kept between changes never go stale: after any change to a transform or one of its
// ancestors (pose, parent, children) every transform reads what walking its chain afresh gives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

// Recomputes world values from local ones by recursing up to the root, and compares them with what
// each Transform reports. The test builds a chain A, B, C and a separate root D, then applies a
// list of changes in which each starts from the state the last one left. Checking after every step
// also reads all the values, so whatever a Transform keeps is filled in before the next change has
// to invalidate it. Reordering the steps would therefore change what they test.
Matrix4x4 FreshWorld(const Transform* t) {
    Matrix4x4 local = glm::mat4_cast(t->localRotation());
    // glm matrices are stored by column, so scaling the first three columns puts the scale to the
    // right of the rotation. With the position in column 3, the result is translation * rotation *
    // scale.
    local[0] *= t->localScale().x;
    local[1] *= t->localScale().y;
    local[2] *= t->localScale().z;
    local[3] = Vector4(t->localPosition(), 1.0f);
    return t->parent() ? FreshWorld(t->parent()) * local : local;
}

Quaternion FreshRotation(const Transform* t) {
    return t->parent() ? FreshRotation(t->parent()) * t->localRotation() : t->localRotation();
}

Vector3 FreshScale(const Transform* t) {
    // Multiplies component by component and ignores rotation: under a parent scaled (2, 1, 0.5),
    // an unscaled child gives (2, 1, 0.5) however it is turned.
    return t->parent() ? FreshScale(t->parent()) * t->localScale() : t->localScale();
}

bool Near(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return false;
    return true;
}

// Reads every kept value (so a stale one would be there to be caught) and compares it.
void ExpectFresh(const std::vector<Transform*>& all, const std::string& step) {
    for (Transform* t : all) {
        const Matrix4x4 fresh = FreshWorld(t);
        EXPECT_TRUE(Near(t->localToWorldMatrix(), fresh)) << step << ": " << t->name();
        EXPECT_TRUE(Near(t->worldToLocalMatrix(), glm::inverse(fresh))) << step << ": " << t->name();
        EXPECT_LT(glm::length(t->position() - Vector3(fresh[3])), 1e-4f) << step << ": " << t->name();
        // q and -q describe the same rotation, so the sign of the dot product is dropped, and a
        // value near 1 means equal.
        EXPECT_GT(std::abs(glm::dot(t->rotation(), FreshRotation(t))), 1 - 1e-5f)
            << step << ": " << t->name();
        EXPECT_LT(glm::length(t->lossyScale() - FreshScale(t)), 1e-4f) << step << ": " << t->name();
    }
}

}  // namespace

TEST(TransformCache, KeptWorldValuesFollowEveryChange) {
    Runtime runtime;
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B", a)->transform();
    Transform* c = GameObject::Create("C", b)->transform();
    Transform* d = GameObject::Create("D")->transform();
    // Holds every transform, including those a step should leave alone, so a change that spills
    // over onto an unrelated one is caught too.
    const std::vector<Transform*> all = {a, b, c, d};
    b->SetLocalPosition({1, 2, 3});
    c->SetLocalPosition({0, 0, 2});
    d->SetLocalPosition({-3, 0, 0});

    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"root moved",
         [&] {
             // Writes only to A, yet B and C must report new world values. A change that did not
             // reach the grandchild would fail here.
             a->SetLocalPosition({5, 0, 1});
         }},
        {"middle turned",
         [&] {
             b->SetLocalRotation(Euler({0, 45, 10}));
         }},
        {"root scaled",
         [&] {
             // B is already turned, so this uneven scale skews the axes below it. The matrix
             // comparison covers that, which position, rotation and scale alone could not.
             a->SetLocalScale({2, 1, 0.5f});
         }},
        {"leaf placed in world space",
         [&] {
             c->SetPosition({4, 4, 4});
         }},
        {"leaf reparented keeping its world pose", [&] { c->SetParent(d, true); }},
        {"new parent moved",
         [&] {
             // C now hangs under D, so it must follow D and no longer its former ancestors.
             d->Translate({0, 1, 0}, Space::World);
         }},
        {"new parent turned about a point",
         [&] {
             d->RotateAround({0, 0, 0}, {0, 1, 0}, 30);
         }},
        {"leaf reparented keeping its local pose", [&] { c->SetParent(a, false); }},
        {"children detached", [&] { a->DetachChildren(); }},
        {"leaf made a root", [&] { c->SetParent(nullptr); }},
        {"middle looks at the leaf", [&] { b->LookAt(*c); }},
        {"middle put back under the root", [&] { b->SetParent(a, false); }},
        {"root turned again",
         [&] {
             // Only B is under A by now, so B must turn with it while C and D stay as they are.
             a->Rotate({0, 0, 90}, Space::World);
         }},
    };
    // Gives the first change existing values to make stale. Without this pass, the first step
    // could succeed merely because nothing had been read yet.
    ExpectFresh(all, "start");
    for (const auto& s : steps) {
        s.change();
        ExpectFresh(all, s.step);
    }
}
