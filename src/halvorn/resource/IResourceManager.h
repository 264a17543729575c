#pragma once

#include "halvorn/resource/EPrimitiveType.h"
#include "halvorn/resource/EResourceType.h"
#include "halvorn/resource/ResourceId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace halvorn
{

class IResourceListener;
struct MaterialFactors;
struct MaterialResource;
struct ModelResource;

/// The CPU-side store of loaded resources. Ids are per kind; load operations cache by
/// the path string exactly as given; getters copy the record out and return false
/// (leaving the out-parameters alone) for unknown ids.
class IResourceManager
{
public:
    virtual ~IResourceManager() = default;

    /// A mesh from memory: three floats per vertex position, normal and (two) texture
    /// coordinate, indices into them; normals and coordinates may be empty.
    virtual ResourceId addMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                               const std::vector<float>& normals, const std::vector<float>& uvs,
                               EPrimitiveType primitive) = 0;
    /// Wavefront OBJ with exactly one shape; the extension must be exactly "obj".
    virtual ResourceId loadMesh(const std::string& path) = 0;
    /// Copies the mesh's arrays out.
    virtual bool getMesh(ResourceId id, std::vector<float>& positions, std::vector<std::uint32_t>& indices,
                         std::vector<float>& normals, std::vector<float>& uvs,
                         EPrimitiveType& primitive) const = 0;

    /// An image from memory: rows bottom first, `channels` (1, 3 or 4) bytes a pixel.
    virtual ResourceId addImage(const std::vector<std::uint8_t>& data, unsigned width, unsigned height,
                                unsigned channels) = 0;
    /// PNG decoded to 1, 3 or 4 channels; cached by path alone, whatever the channel count.
    virtual ResourceId loadImage(const std::string& path, unsigned channels) = 0;
    /// A one-channel image for an alpha slot: the file's alpha where it has one, else its
    /// grey (a colour file's luminance). Cached apart from loadImage's records of the path.
    virtual ResourceId loadAlphaImage(const std::string& path) = 0;
    /// Copies the image's pixels and size out.
    virtual bool getImage(ResourceId id, std::vector<std::uint8_t>& data, unsigned& width, unsigned& height,
                          unsigned& channels) const = 0;

    /// A material of five image slots; InvalidResourceId leaves a slot to its default.
    virtual ResourceId addMaterial(ResourceId base, ResourceId normal, ResourceId specular, ResourceId glow,
                                   ResourceId alpha) = 0;
    /// A ".ini" or ".json" material file; loads the images it names.
    virtual ResourceId loadMaterial(const std::string& path) = 0;
    /// A material with factors (see MaterialFactors.h).
    virtual ResourceId addMaterial(const MaterialResource& material) = 0;
    /// The factors of a material; false (nothing written) for an unknown id.
    virtual bool getMaterialFactors(ResourceId id, MaterialFactors& factors) const = 0;
    /// The material's five image slots.
    virtual bool getMaterial(ResourceId id, ResourceId& base, ResourceId& normal, ResourceId& specular,
                             ResourceId& glow, ResourceId& alpha) const = 0;

    /// A model: a mesh drawn with a material.
    virtual ResourceId addModel(ResourceId mesh, ResourceId material) = 0;
    /// A JSON file naming "mesh" and "material"; a failed material is stored as InvalidResourceId.
    virtual ResourceId loadModel(const std::string& path) = 0;
    /// The model's mesh and material.
    virtual bool getModel(ResourceId id, ResourceId& mesh, ResourceId& material) const = 0;
    /// A glTF 2.0 file (".gltf" with its buffers and images, or ".glb"): the triangle
    /// primitives of its default scene, each a mesh in the scene's space with a material made
    /// of the file's own, as (mesh, material) pairs in file order. Cached by the path; false
    /// (logged) when the file cannot be read.
    virtual bool loadModelScene(const std::string& path, std::vector<ModelResource>& parts) = 0;

    /// A text from memory (a shader source, for one).
    virtual ResourceId addText(const std::string& text) = 0;
    /// The whole file as it is, includes not expanded.
    virtual ResourceId loadText(const std::string& path) = 0;
    /// Copies the text out.
    virtual bool getText(ResourceId id, std::string& text) const = 0;

    /// A shader program of stage texts; InvalidResourceId for a stage it does not have.
    virtual ResourceId addShaderProgram(ResourceId vertex, ResourceId tessControl, ResourceId tessEvaluation,
                                        ResourceId geometry, ResourceId fragment) = 0;
    /// An INI file naming one source file per stage; vertex and fragment are required.
    virtual ResourceId loadShaderProgram(const std::string& path) = 0;
    /// The same program with each of `defines` (preprocessor names) defined in every stage:
    /// one record per path and set of names, whatever their order; no names is the plain
    /// program. InvalidResourceId also for a name that is not an identifier.
    virtual ResourceId loadShaderProgram(const std::string& path,
                                         const std::vector<std::string>& defines) = 0;
    /// The program's stage texts.
    virtual bool getShaderProgram(ResourceId id, ResourceId& vertex, ResourceId& tessControl,
                                  ResourceId& tessEvaluation, ResourceId& geometry,
                                  ResourceId& fragment) const = 0;

    /// The path a record was loaded from; "" for one added from memory or an unknown id. A
    /// program variant or its stage text gives the path, " with " and its define names.
    /// Known already while listeners are told of the record.
    virtual std::string getPath(EResourceType type, ResourceId id) const = 0;
    /// The files behind a text's source strings, numbered as its `#line` directives number
    /// them: the file it was read from (empty when added directly) first, then each include
    /// file inserted. False for an unknown id.
    virtual bool getTextSources(ResourceId text, std::vector<std::string>& files) const = 0;

    /// No duplicate check: a listener added twice is told twice. Calls onAttach.
    virtual void addResourceListener(IResourceListener* listener) = 0;
    /// Removes every entry of the listener, then calls onDetach (also when none was found).
    virtual void removeResourceListener(IResourceListener* listener) = 0;
};

} // namespace halvorn
