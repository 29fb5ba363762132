#pragma once
// Mesh components: the mesh holder (MeshFilter), the renderer that draws the held mesh with a
// material (MeshRenderer), and primitive objects built from both.
//
//   auto* filter = go->AddComponent<MeshFilter>();
//   filter->SetSharedMesh(mesh);                     // std::shared_ptr<Mesh>, e.g. a voxel mesh
//   auto* r = go->AddComponent<MeshRenderer>();
//   r->SetSharedMaterial(std::make_shared<Material>());
//   r->shadowCastingMode = ShadowCastingMode::TwoSided;
//
//   GameObject* box = CreatePrimitive(PrimitiveType::Cube);   // 1 m cube with filter + renderer
//
// The RenderSystem uploads a mesh once and again only when its Version() changes.

#include <memory>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

/// How a mesh is shaded. Shared between renderers; a change shows on every renderer using it.
struct Material {
    std::string name = "Default";
    Color color = Color::White();  ///< multiplies the vertex colours
    bool useVertexColors = true;
    bool unlit = false;
    CullMode cull = CullMode::Off;
};

enum class ShadowCastingMode : uint8_t { Off, On, TwoSided, ShadowsOnly };

/// Holds the mesh of an object.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return meshRef; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { meshRef = std::move(mesh); }

private:
    std::shared_ptr<Mesh> meshRef;
};

/// Draws the object's MeshFilter mesh.
class MeshRenderer : public Component {
public:
    ~MeshRenderer() override;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    /// The first material (a default white one when none is set).
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// Every material; only the first is used (meshes here have one submesh).
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) { materials = std::move(list); }
    /// A material of this renderer alone (copied from the shared one on first use), as when a script
    /// tints one object.
    Material& material();

    /// World-space box around the mesh; zero-sized at the object's position without a mesh.
    Bounds bounds() const;
    /// The mesh of the MeshFilter on the same object, or null.
    std::shared_ptr<Mesh> MeshToDraw() const;

    /// Renderers that are enabled on active objects (for the RenderSystem).
    static const std::vector<MeshRenderer*>& Enabled();
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<Material>> materials;
    bool ownsMaterial = false;
};

enum class PrimitiveType : uint8_t { Sphere, Capsule, Cylinder, Cube, Plane };

/// A Mesh asset from primitive data (the same streams, 16-bit indices where they fit).
std::shared_ptr<Mesh> MeshFromData(const MeshData& data, const std::string& name);
/// The shared mesh of a primitive at the standard size: cube 1 m, sphere 1 m across, capsule and
/// cylinder 2 m tall and 1 m across, plane 10 x 10 m.
std::shared_ptr<Mesh> PrimitiveMesh(PrimitiveType type);
/// A new object named after the primitive with a MeshFilter and a MeshRenderer.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine
