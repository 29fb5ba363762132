// voxtool mesh FILE.vox [--model I] [--mesher simple|parallel3] [--json] [--obj OUT.obj]: greedy-mesh
// one model as the game does (cell size 1) and print its quad, vertex and index counts, or write the
// mesh as a Wavefront OBJ with vertex colours ("v x y z r g b"), normals and triangles, all in the
// mesh's own order. Positions are written in the game's frame (+z forward, left-handed) unchanged;
// the triangles wind counter-clockwise seen from outside, as OBJ viewers expect.
#include "engine/core/Log.h"
#include "engine/fileio/AtomicFile.h"
#include "engine/jobs/JobSystem.h"
#include "engine/mesh/Mesh.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/meshing/GreedyMesher.h"
#include "game/voxel/meshing/TripleGreedyMesher.h"
#include "tools/voxtool/JsonOut.h"
#include "tools/voxtool/Subcommand.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct MeshOptions {
    std::string file;
    int model = 0;
    std::string mesher = "simple";
    bool json = false;
    std::string obj;
};

// Writes `mesh` as OBJ text to `path`, whole or not at all; false (logged with the reason) when the
// file cannot be written.
bool WriteObj(const engine::Mesh& mesh, const std::string& path, const std::string& source) {
    engine::AtomicFileWriter out(path);
    fmt::memory_buffer text;
    auto flushIfFull = [&](size_t atLeast) {
        if (text.size() < atLeast) return;
        out.Write(std::string_view(text.data(), text.size()));
        text.clear();
    };
    fmt::format_to(std::back_inserter(text), "# voxtool mesh of {}: {} vertices, {} triangles\n", source,
                   mesh.VertexCount(), mesh.IndexCount() / 3);
    const auto verts = mesh.Vertices();
    const auto colors = mesh.Colors();
    for (size_t i = 0; i < verts.size(); ++i) {
        const engine::Color c = i < colors.size() ? colors[i] : engine::Color::White();
        fmt::format_to(std::back_inserter(text), "v {} {} {} {} {} {}\n", verts[i].x, verts[i].y, verts[i].z,
                       c.r, c.g, c.b);
        flushIfFull(1 << 16);
    }
    for (const engine::Vector3& n : mesh.Normals()) {
        fmt::format_to(std::back_inserter(text), "vn {} {} {}\n", n.x, n.y, n.z);
        flushIfFull(1 << 16);
    }
    const std::vector<uint32_t> indices = mesh.GetIndices();
    const bool withNormals = mesh.Normals().size() == verts.size();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t] + 1, b = indices[t + 1] + 1,
                       c = indices[t + 2] + 1;  // OBJ counts from 1
        if (withNormals) {
            fmt::format_to(std::back_inserter(text), "f {0}//{0} {1}//{1} {2}//{2}\n", a, b, c);
        } else {
            fmt::format_to(std::back_inserter(text), "f {} {} {}\n", a, b, c);
        }
        flushIfFull(1 << 16);
    }
    flushIfFull(0);
    if (const engine::WriteResult r = out.Commit(); !r) {
        engine::Debug::LogError("voxtool mesh: " + r.error);
        return false;
    }
    return true;
}

nlohmann::json Triple(const engine::Vector3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

int RunMesh(const MeshOptions& o) {
    engine::VoxReadResult r = engine::ReadVoxFile(o.file);
    if (!r.file) return 1;  // the reader has logged why
    if (o.model < 0 || static_cast<size_t>(o.model) >= r.file->models.size()) {
        engine::Debug::LogError(fmt::format("voxtool mesh: {} has no model {} ({} models)", o.file, o.model,
                                            r.file->models.size()));
        return 1;
    }
    std::optional<game::VoxelData> grid =
        game::VoxelData::FromModel(r.file->models[static_cast<size_t>(o.model)]);
    if (!grid) return 1;  // logged by the grid builder

    std::unique_ptr<game::MesherBase> mesher;
    if (o.mesher == "parallel3") {
        mesher = std::make_unique<game::TripleGreedyMesher>(1.0f, *grid);
    } else {
        mesher = std::make_unique<game::GreedyMesher>(1.0f, *grid);
    }
    mesher->Prepare(*grid);
    std::shared_ptr<engine::Mesh> mesh = mesher->CreateMeshInstantly();
    const bool failed = mesher->LastBuildFailed();
    mesher->Dispose();
    if (failed) {  // the mesher has logged why (out of memory, say): there is no mesh to report
        engine::Debug::LogError(
            fmt::format("voxtool mesh: {} model {} could not be meshed", o.file, o.model));
        return 1;
    }
    if (!mesh) mesh = std::make_shared<engine::Mesh>();  // a model of size 0 meshes to nothing

    if (!o.obj.empty() && !WriteObj(*mesh, o.obj, o.file)) return 1;
    const bool wide = mesh->GetIndexFormat() == engine::IndexFormat::UInt32;
    if (o.json) {
        nlohmann::json out;
        out["file"] = o.file;
        out["model"] = o.model;
        out["mesher"] = o.mesher;
        out["size"] = nlohmann::json::array({grid->length.x, grid->length.y, grid->length.z});
        out["solidCells"] = grid->GetActiveVoxelCount();
        out["quads"] = mesh->VertexCount() / 4;
        out["vertices"] = mesh->VertexCount();
        out["indices"] = mesh->IndexCount();
        out["indexFormat"] = wide ? "uint32" : "uint16";
        out["bounds"] = {{"center", Triple(mesh->bounds().center)}, {"size", Triple(mesh->bounds().size)}};
        if (!o.obj.empty()) out["obj"] = o.obj;
        voxtool::PrintJson(out);
        return 0;
    }
    const engine::Vector3Int l = grid->length;
    std::cout << fmt::format(
        "{} model {} ({}x{}x{}, {} mesher): {} quads, {} vertices, {} indices ({}-bit)\n", o.file, o.model,
        l.x, l.y, l.z, o.mesher, mesh->VertexCount() / 4, mesh->VertexCount(), mesh->IndexCount(),
        wide ? 32 : 16);
    if (!o.obj.empty()) std::cout << fmt::format("wrote {}\n", o.obj);
    return 0;
}

voxtool::Registrar mesh{
    "mesh", "Greedy-mesh a model: quad, vertex and index counts, or a Wavefront OBJ file",
    [](CLI::App& sub) -> voxtool::Runner {
        auto o = std::make_shared<MeshOptions>();
        sub.add_option("file", o->file, "the .vox file")->required();
        sub.add_option("--model", o->model, "model index in the file's model list")->capture_default_str();
        sub.add_option("--mesher", o->mesher, "one greedy job, or one per axis in parallel")
            ->check(CLI::IsMember({"simple", "parallel3"}))
            ->capture_default_str();
        sub.add_flag("--json", o->json, "print JSON");
        sub.add_option("--obj", o->obj, "also write the mesh to this .obj file");
        return [o] { return RunMesh(*o); };
    }};

}  // namespace
