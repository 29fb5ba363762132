/*
 * Links meshes and materials to scene objects and builds the standard primitive shapes. A
 * MeshRenderer holds materials but no mesh; it looks up the MeshFilter on its own object whenever
 * the mesh or its bounds are wanted. Materials are shared until material() gives the renderer its
 * own copy. Primitive meshes are built on first use and then shared by the objects made from them.
 */
#include "engine/render/components/MeshRenderer.h"

#include <algorithm>
#include <array>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}
const std::shared_ptr<Material>& DefaultMaterial() {
    // One instance serves the renderers without a material, so a change made to it through
    // sharedMaterial() shows on all of them.
    static const auto material = std::make_shared<Material>();
    return material;
}
}  // namespace

MeshRenderer::~MeshRenderer() {
    std::erase(Registry(), this);
}

void MeshRenderer::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}
void MeshRenderer::OnDisable() {
    std::erase(Registry(), this);
}
const std::vector<MeshRenderer*>& MeshRenderer::Enabled() {
    return Registry();
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    // An empty list and a null first entry are treated alike, so callers can dereference the
    // result.
    return materials.empty() || !materials.front() ? DefaultMaterial() : materials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
    // The new material may be in use elsewhere, so the next material() call must copy it before
    // handing it out for editing.
    ownsMaterial = false;
}

Material& MeshRenderer::material() {
    if (!ownsMaterial) {
        auto copy = std::make_shared<Material>(*sharedMaterial());
        SetSharedMaterial(std::move(copy));
        // Set after SetSharedMaterial, which clears the flag; the other way round, each call would
        // make another copy.
        ownsMaterial = true;
    }
    return *materials.front();
}

std::shared_ptr<Mesh> MeshRenderer::MeshToDraw() const {
    const MeshFilter* f = gameObject()->GetComponent<MeshFilter>();
    return f ? f->sharedMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const std::shared_ptr<Mesh> mesh = MeshToDraw();
    if (!mesh) return {transform()->position(), Vec3::zero};
    return TransformBounds(mesh->bounds(), transform()->localToWorldMatrix());
}

std::shared_ptr<Mesh> MeshFromData(const MeshData& data, const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    const size_t n = data.VertexCount();
    std::vector<Vector3> positions(n), normals(n);
    std::vector<Color> colors(n);
    for (size_t i = 0; i < n; ++i) {
        // The source streams are flat floats, three per position and normal and four per colour:
        // vertex 2 reads positions 6 to 8 and colours 8 to 11. Normals and colours must therefore
        // cover all n vertices.
        positions[i] = {data.positions[i * 3], data.positions[i * 3 + 1], data.positions[i * 3 + 2]};
        normals[i] = {data.normals[i * 3], data.normals[i * 3 + 1], data.normals[i * 3 + 2]};
        colors[i] = {data.colors[i * 4], data.colors[i * 4 + 1], data.colors[i * 4 + 2],
                     data.colors[i * 4 + 3]};
    }
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(colors);
    std::vector<int> indices(data.indices.begin(), data.indices.end());
    mesh->SetTriangles(indices);
    mesh->SetBounds(data.bounds);
    return mesh;
}

std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type) {
    // One shared mesh per primitive, as every primitive object of a kind looks the same.
    static std::array<std::shared_ptr<Mesh>, 5> cache;
    // A reference, so the assignments below fill the cache itself. The enum value is the index: a
    // new primitive type needs a larger array here and a name in CreatePrimitive.
    std::shared_ptr<Mesh>& slot = cache[size_t(type)];
    if (slot) return slot;
    switch (type) {
        case PrimitiveType::Sphere:
            slot = MeshFromData(BuildSphere(0.5f), "Sphere");
            break;
        case PrimitiveType::Capsule:
            slot = MeshFromData(BuildCapsule(0.5f, 2), "Capsule");
            break;
        case PrimitiveType::Cylinder:
            slot = MeshFromData(BuildCylinder(0.5f, 2), "Cylinder");
            break;
        case PrimitiveType::Cube:
            slot = MeshFromData(BuildBox({1, 1, 1}), "Cube");
            break;
        case PrimitiveType::Plane:
            slot = MeshFromData(BuildPlane(10, 10, 10), "Plane");
            break;
    }
    return slot;
}

GameObject* CreatePrimitive(PrimitiveType type) {
    static const char* const names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane"};
    GameObject* go = GameObject::Create(names[size_t(type)]);
    go->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(type));
    // No material is set, so the object shows the default one; tint a single object through
    // material(), not sharedMaterial().
    go->AddComponent<MeshRenderer>();
    return go;
}

}  // namespace engine
