#pragma once
// A frame loop with helpers that lay out floors, walls, agents and obstacles for the navigation tests.

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

namespace nav_test {

using namespace engine;

struct NavScene {
    Runtime runtime;

    /// A box collider marked as navigation source, with its top face at `top`.
    GameObject* Block(const std::string& name, const Vector3& center, const Vector3& size,
                      int area = NavMesh::kWalkable) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>()->SetSize(size);
        go->AddComponent<NavMeshSource>()->area = area;
        return go;
    }
    /// A floor slab `sizeX` x `sizeZ` whose top is at y = 0.
    GameObject* Floor(float sizeX, float sizeZ, const Vector3& at = {0, 0, 0}) {
        return Block("Floor", at + Vector3{0, -0.5f, 0}, {sizeX, 1, sizeZ});
    }
    NavMeshAgent* Agent(const Vector3& at, float stoppingDistance = 0) {
        GameObject* go = GameObject::Create("Agent");
        go->transform()->SetPosition(at);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetStoppingDistance(stoppingDistance);
        return agent;
    }
    NavMeshObstacle* Obstacle(const Vector3& at, const Vector3& size, float yawDegrees = 0) {
        GameObject* go = GameObject::Create("Obstacle");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles({0, yawDegrees, 0});
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->SetSize(size);
        return o;
    }
    static NavMeshPathStatus PathStatus(const Vector3& a, const Vector3& b) {
        NavMeshPath path;
        NavMesh::CalculatePath(a, b, NavMesh::AllAreas, path);
        return path.status;
    }
};

inline float Horizontal(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2{a.x - b.x, a.z - b.z});
}

}  // namespace nav_test
