/*
 * Reads a glTF file into triangle meshes placed in scene space, with their materials and RGBA
 * images. readGltfScene loads the bytes and lets tinygltf parse them through the callbacks here,
 * which share one CReadContext, then hands the parsed model to CSceneBuilder. The builder converts
 * materials first, because primitives check their material index against them, then walks the
 * scene's nodes and bakes each node's world matrix into the vertices. A failing step leaves one
 * reason and returns false up the whole chain. The caller's scene is replaced only when everything
 * has succeeded.
 */
#include "halvorn/resource/GltfSceneReader.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/FileUtils.h"
#include "halvorn/base/Log.h"
#include "halvorn/resource/PngImageReader.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

// The file is parsed by tinygltf; everything it hands over is checked here before use:
// every index against the array it names, every accessor against its buffer view and
// the view against its buffer, every number for being finite. Files are read through our
// own reader (regular files only, each kind with its size limit), never written, and no
// path is expanded. Images decode through our PNG reader or, for JPEG, stb_image.

namespace halvorn
{

namespace
{
// The limit is for one file at a time; a scene with several buffers and images may read more in
// total.
constexpr FileKind GltfFile{"glTF file", 256 * MiB};
constexpr FileKind GltfBuffer{"glTF buffer or image", 256 * MiB};

// What the file and image callbacks share, passed through tinygltf as a void pointer. It must
// outlive the load call, and so must the list it points to.
struct CReadContext
{
    std::vector<std::string>* files;
    // The latest reason a callback gave. It is kept beside tinygltf's own error text, so that the
    // log can name the file or image that failed.
    std::string failure;
};

// Directories, devices and missing paths all count as absent; a symbolic link is judged by its
// target, as stat follows it.
bool fileExists(const std::string& path, void*)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// tinygltf's path expansion hook. Returning the path unchanged means that "~" or a variable name
// in it stays literal text.
std::string keepPath(const std::string& path, void*)
{
    return path;
}

// Reads a buffer or image that the glTF file names. The reason for a failure goes both to tinygltf
// and into the context.
bool readFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* user)
{
    auto& context = *static_cast<CReadContext*>(user);
    std::string content, reason;
    if (!readWholeFile(path, GltfBuffer, content, reason))
    {
        *error = path + " " + reason;
        context.failure = *error;
        return false;
    }
    out->assign(content.begin(), content.end());
    // Recorded only after a successful read, so the scene's file list holds no path that failed.
    context.files->push_back(path);
    return true;
}

// Takes the writer's place in tinygltf's callback table and always refuses.
bool writeNothing(std::string* error, const std::string&, const std::vector<unsigned char>&, void*)
{
    *error = "files are not written";
    return false;
}

// The size is tested first, so that a shorter buffer is not read past its end.
bool isJpeg(const unsigned char* bytes, int size)
{
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Compares the full eight-byte PNG signature; the line-end bytes in it also expose a file damaged
// by text conversion.
bool isPng(const unsigned char* bytes, int size)
{
    return size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0;
}

// tinygltf's image callback: PNG through our reader, JPEG through stb_image, RGBA.
bool loadImage(tinygltf::Image* image, const int index, std::string* error, std::string*, int, int,
               const unsigned char* bytes, int size, void* user)
{
    auto& context = *static_cast<CReadContext*>(user);
    const std::string name = "image " + std::to_string(index) + (image->uri.empty() ? "" : " (" + image->uri + ")");
    ImageResource decoded;
    // The format is decided by the leading bytes alone, whatever the file's name or its declared
    // type says.
    if (isPng(bytes, size))
    {
        if (!readPngImageFromMemory(bytes, static_cast<std::size_t>(size), 4, name, decoded))
        {
            *error = name + " is a PNG image that cannot be decoded";
            context.failure = *error;
            return false;
        }
    }
    else if (isJpeg(bytes, size))
    {
        int width = 0, height = 0, channels = 0;
        // The size is read from the header before any pixel is decoded, so an oversized image is
        // refused without allocating memory for it.
        if (!stbi_info_from_memory(bytes, size, &width, &height, &channels) || width <= 0 || height <= 0 ||
            width > int(MaxPngDimension) || height > int(MaxPngDimension))
        {
            *error = name + " is a JPEG image without a readable size, or larger than " +
                     std::to_string(MaxPngDimension) + " pixels a side";
            context.failure = *error;
            return false;
        }
        // The last argument asks for four channels whatever the file holds, while "channels"
        // receives the file's own count. That is why the copy below multiplies by 4 and not by
        // "channels".
        unsigned char* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
        if (pixels == nullptr)
        {
            *error = name + " is a JPEG image that cannot be decoded";
            context.failure = *error;
            return false;
        }
        decoded.data.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
        // The pixels belong to stb_image and have been copied, so they are released here, on the
        // only path that obtained them.
        stbi_image_free(pixels);
        decoded.width = unsigned(width);
        decoded.height = unsigned(height);
        decoded.channels = 4;
    }
    else
    {
        *error = name + " is neither a PNG nor a JPEG image";
        context.failure = *error;
        return false;
    }
    // These fields must describe the pixels as they are now, not as the file stored them:
    // imageOf() and materials() accept an image only with four components and a positive size.
    image->width = int(decoded.width);
    image->height = int(decoded.height);
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded.data);
    return true;
}

// Turns a parsed model into a scene. It keeps references to both, so they must outlive it, and it
// appends to the scene, so one builder serves one build() on an empty scene. When build() returns
// false the scene may be half filled and failure() holds the reason.
class CSceneBuilder
{
public:
    CSceneBuilder(const tinygltf::Model& model, GltfScene& scene) : m_model(model), m_scene(scene) {}

    bool build();
    const std::string& failure() const { return m_failure; }
    // Counted for each placement: a mesh of lines placed by two nodes counts twice.
    std::size_t skippedPrimitives() const { return m_skipped; }

private:
    // Returns false so that a check can record its reason and leave in one statement. The texts
    // have no subject of their own where the log puts the path in front.
    bool fail(const std::string& why)
    {
        m_failure = why;
        return false;
    }
    bool materials();
    bool imageOf(const tinygltf::TextureInfo& info, const char* what, std::size_t material, int& image);
    bool nodes(int sceneIndex);
    bool localMatrix(const tinygltf::Node& node, std::size_t index, glm::dmat4& matrix);
    bool mesh(int meshIndex, const glm::dmat4& world);
    bool primitive(const tinygltf::Primitive& primitive, const std::string& where, const glm::dmat4& world);
    // The bytes of an accessor's elements, checked against its view and buffer.
    bool accessor(int index, int type, const std::string& what, const unsigned char*& data,
                  std::size_t& stride, std::size_t& count, int& component, bool& normalized);
    bool floats(int index, int size, const std::string& what, std::vector<float>& out, std::size_t& count);
    bool indices(int index, const std::string& what, std::size_t vertices, std::vector<std::uint32_t>& out);

    const tinygltf::Model& m_model;
    GltfScene& m_scene;
    // Set by the first check that fails, since every caller returns at once on false.
    std::string m_failure;
    std::size_t m_skipped = 0;
};

// The limit lies just below the largest float (about 3.4028e38), so a double that passes can be
// narrowed without becoming infinite. An empty list passes, which lets absent properties through.
bool finite(const std::vector<double>& values)
{
    for (const double v : values)
    {
        if (!std::isfinite(v) || std::fabs(v) > 3.4e38)
        {
            return false;
        }
    }
    return true;
}

bool CSceneBuilder::build()
{
    // A prefix test: "2.0" and "2.1" pass, while "20" and an empty version do not.
    if (m_model.asset.version.rfind("2.", 0) != 0)
    {
        return fail("is glTF " + (m_model.asset.version.empty() ? "of no version" : m_model.asset.version) +
                    "; only glTF 2.0 files are read");
    }
    // The body returns on its first round, so any required extension at all refuses the file.
    // Extensions that are merely used are not looked at.
    for (const std::string& extension : m_model.extensionsRequired)
    {
        return fail("needs the extension " + extension + ", which this reader does not have");
    }
    // Must come before nodes(): primitive() compares its material index with the number of
    // materials already in the scene.
    if (!materials())
    {
        return false;
    }
    if (m_model.scenes.empty())
    {
        return fail("has no scene");
    }
    // A negative number means that the file names no default; the first scene is then taken.
    const int scene = m_model.defaultScene >= 0 ? m_model.defaultScene : 0;
    if (std::size_t(scene) >= m_model.scenes.size())
    {
        return fail("its default scene " + std::to_string(scene) + " does not exist (it has " +
                    std::to_string(m_model.scenes.size()) + ")");
    }
    return nodes(scene);
}

// Resolves a material's texture reference to an image index. No texture is a success with -1; a
// broken reference is a failure, so a material never silently loses an image it names.
bool CSceneBuilder::imageOf(const tinygltf::TextureInfo& info, const char* what, std::size_t material,
                            int& image)
{
    image = -1;
    if (info.index < 0)
    {
        return true;
    }
    const std::string where = "material " + std::to_string(material) + "'s " + what;
    if (std::size_t(info.index) >= m_model.textures.size())
    {
        return fail(where + " names texture " + std::to_string(info.index) + ", which does not exist");
    }
    const int source = m_model.textures[std::size_t(info.index)].source;
    if (source < 0 || std::size_t(source) >= m_model.images.size())
    {
        return fail(where + " names a texture without an image");
    }
    // An image without usable pixels is an error only here, where a material needs it; materials()
    // lets an unused one through as an empty entry.
    const tinygltf::Image& file = m_model.images[std::size_t(source)];
    if (file.image.empty() || file.width <= 0 || file.height <= 0 || file.component != 4)
    {
        return fail(where + " names image " + std::to_string(source) +
                    (file.uri.empty() ? "" : " (" + file.uri + ")") + ", which could not be read");
    }
    image = source;
    return true;
}

bool CSceneBuilder::materials()
{
    for (std::size_t i = 0; i < m_model.materials.size(); ++i)
    {
        const tinygltf::Material& source = m_model.materials[i];
        const tinygltf::PbrMetallicRoughness& pbr = source.pbrMetallicRoughness;
        GltfMaterial material;
        // tinygltf gives normal textures a type of their own, so the index is moved into the
        // common type that imageOf() takes.
        tinygltf::TextureInfo normal;
        normal.index = source.normalTexture.index;
        if (!imageOf(pbr.baseColorTexture, "base colour texture", i, material.baseColorImage) ||
            !imageOf(normal, "normal texture", i, material.normalImage) ||
            !imageOf(pbr.metallicRoughnessTexture, "metallic-roughness texture", i,
                     material.metallicRoughnessImage) ||
            !imageOf(source.emissiveTexture, "emissive texture", i, material.emissiveImage))
        {
            return false;
        }
        // Gathered in a list so that the single numbers pass the same range check as the vectors.
        const std::vector<double> numbers = {pbr.metallicFactor, pbr.roughnessFactor, source.alphaCutoff};
        // An empty factor is allowed and leaves GltfMaterial's own default in place; any other
        // length must be exact, because the conversions below read four and three numbers.
        if (!finite(pbr.baseColorFactor) || !finite(source.emissiveFactor) || !finite(numbers) ||
            (!pbr.baseColorFactor.empty() && pbr.baseColorFactor.size() != 4) ||
            (!source.emissiveFactor.empty() && source.emissiveFactor.size() != 3))
        {
            return fail("material " + std::to_string(i) + " has a factor that is not a finite number of its size");
        }
        if (pbr.baseColorFactor.size() == 4)
        {
            material.baseColorFactor = glm::vec4(glm::make_vec4(pbr.baseColorFactor.data()));
        }
        if (source.emissiveFactor.size() == 3)
        {
            material.emissiveFactor = glm::vec3(glm::make_vec3(source.emissiveFactor.data()));
        }
        material.metallicFactor = float(pbr.metallicFactor);
        material.roughnessFactor = float(pbr.roughnessFactor);
        material.alphaCutoff = float(source.alphaCutoff);
        // Any mode other than these two exact spellings, including an empty one, is drawn opaque.
        material.alphaMode = source.alphaMode == "MASK"    ? EGltfAlphaMode::Mask
                             : source.alphaMode == "BLEND" ? EGltfAlphaMode::Blend
                                                           : EGltfAlphaMode::Opaque;
        // Pushed in file order, one for each glTF material, so a primitive's material index can be
        // used unchanged.
        m_scene.materials.push_back(material);
    }
    // Every image gets an entry, even one without pixels. Leaving one out would shift the later
    // ones away from the indices that imageOf() has stored.
    for (const tinygltf::Image& image : m_model.images)
    {
        ImageResource rgba;
        if (!image.image.empty() && image.component == 4 && image.width > 0 && image.height > 0)
        {
            rgba.data = image.image;
            rgba.width = unsigned(image.width);
            rgba.height = unsigned(image.height);
            rgba.channels = 4;
        }
        m_scene.images.push_back(std::move(rgba));
    }
    return true;
}

// The node's transform relative to its parent, either from its matrix or composed from
// translation, rotation and scale. A full matrix wins, and the three parts are then not used.
bool CSceneBuilder::localMatrix(const tinygltf::Node& node, std::size_t index, glm::dmat4& matrix)
{
    const std::string where = "node " + std::to_string(index);
    if (!finite(node.matrix) || !finite(node.translation) || !finite(node.rotation) || !finite(node.scale))
    {
        return fail(where + " has a transform that is not finite");
    }
    if (node.matrix.size() == 16)
    {
        // glTF and glm both store matrices column by column, so the numbers are taken in order.
        matrix = glm::make_mat4(node.matrix.data());
        return true;
    }
    // A matrix reaching this point has some length other than 16, so anything but an empty one is
    // an error.
    if (!node.matrix.empty() || (!node.translation.empty() && node.translation.size() != 3) ||
        (!node.rotation.empty() && node.rotation.size() != 4) || (!node.scale.empty() && node.scale.size() != 3))
    {
        return fail(where + " has a transform of the wrong size");
    }
    // Parts the node does not give stay the identity and drop out of the product.
    glm::dmat4 t(1.0), r(1.0), s(1.0);
    if (node.translation.size() == 3)
    {
        t = glm::translate(glm::dmat4(1.0), glm::make_vec3(node.translation.data()));
    }
    if (node.rotation.size() == 4)
    {
        // glTF stores x, y, z, w; glm's constructor takes w first.
        const glm::dquat q(node.rotation[3], node.rotation[0], node.rotation[1], node.rotation[2]);
        // A rotation of length zero has no direction to normalise and would give NaN; it counts as
        // no rotation.
        r = glm::mat4_cast(glm::length(q) > 0.0 ? glm::normalize(q) : glm::dquat(1, 0, 0, 0));
    }
    if (node.scale.size() == 3)
    {
        s = glm::scale(glm::dmat4(1.0), glm::make_vec3(node.scale.data()));
    }
    // The rightmost factor acts first: with scale 2 and translation (5, 0, 0), the point (1, 0, 0)
    // goes to (2, 0, 0) and then to (7, 0, 0).
    matrix = t * r * s;
    return true;
}

// Checks the whole node graph first, then walks the chosen scene from its roots and places each
// node's mesh with its accumulated matrix.
bool CSceneBuilder::nodes(int sceneIndex)
{
    const std::size_t count = m_model.nodes.size();
    if (count > MaxGltfNodes)
    {
        return fail("has " + std::to_string(count) + " nodes, more than the " + std::to_string(MaxGltfNodes) +
                    " a scene may place");
    }
    // The node graph must be a forest: every node has one parent at most, so a walk from
    // the roots meets each node once and never comes back to one.
    std::vector<int> parents(count, 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        for (const int child : m_model.nodes[i].children)
        {
            if (child < 0 || std::size_t(child) >= count)
            {
                return fail("node " + std::to_string(i) + " names child " + std::to_string(child) +
                            ", which does not exist");
            }
            // A child listed twice by the same node also counts as having two parents. Longer
            // loops pass here: with 1 naming 2 and 2 naming 1, each has just one parent.
            if (++parents[std::size_t(child)] > 1 || std::size_t(child) == i)
            {
                return fail("node " + std::to_string(child) +
                            " has more than one parent or is its own ancestor; nodes must form trees");
            }
        }
    }
    // A node still to be placed, with the world matrix of its parent; roots get the identity.
    struct Visit
    {
        int node;
        glm::dmat4 parent;
    };
    // A stack of our own instead of recursion, so a long chain of nodes cannot exhaust the call
    // stack.
    std::vector<Visit> stack;
    for (const int root : m_model.scenes[std::size_t(sceneIndex)].nodes)
    {
        if (root < 0 || std::size_t(root) >= count)
        {
            return fail("scene " + std::to_string(sceneIndex) + " names node " + std::to_string(root) +
                        ", which does not exist");
        }
        // This is what keeps loops out of the walk: every node in a loop has its one parent inside
        // the loop, so none can be a root, and no path from a root leads in.
        if (parents[std::size_t(root)] != 0)
        {
            return fail("scene " + std::to_string(sceneIndex) + " names node " + std::to_string(root) +
                        " as a root, but it is another node's child");
        }
        stack.push_back({root, glm::dmat4(1.0)});
    }
    std::vector<bool> visited(count, false);
    while (!stack.empty())
    {
        const Visit visit = stack.back();
        stack.pop_back();
        const auto index = std::size_t(visit.node);
        // After the parent checks, the case left for this is a scene that lists the same root
        // twice.
        if (visited[index])
        {
            return fail("node " + std::to_string(index) + " is reached twice; nodes must form trees");
        }
        visited[index] = true;
        const tinygltf::Node& node = m_model.nodes[index];
        glm::dmat4 local;
        if (!localMatrix(node, index, local))
        {
            return false;
        }
        // The parent stands on the left, so a vertex passes through the node's own transform first
        // and then through those of its ancestors.
        const glm::dmat4 world = visit.parent * local;
        // A negative index means a node without a mesh; it still hands its matrix on to its
        // children.
        if (node.mesh >= 0 && !mesh(node.mesh, world))
        {
            return false;
        }
        // Children in reverse, so that they are placed in file order.
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
        {
            stack.push_back({*child, world});
        }
    }
    return true;
}

// Runs once for each node that names the mesh, so a mesh placed three times gives three sets of
// baked vertices. The index must not be negative, which nodes() has checked.
bool CSceneBuilder::mesh(int meshIndex, const glm::dmat4& world)
{
    if (std::size_t(meshIndex) >= m_model.meshes.size())
    {
        return fail("a node names mesh " + std::to_string(meshIndex) + ", which does not exist");
    }
    const tinygltf::Mesh& mesh = m_model.meshes[std::size_t(meshIndex)];
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p)
    {
        if (!primitive(mesh.primitives[p], "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p),
                       world))
        {
            return false;
        }
    }
    return true;
}

// Bytes of one component; 0 marks a type this reader does not know, which accessor() turns into a
// failure.
int componentSize(int component)
{
    switch (component)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// The calls here ask for scalars and vectors of two or three only, so the element size in
// accessor() is never 0.
int componentCount(int type)
{
    switch (type)
    {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// Follows accessor, view and buffer in turn, checking each link before using it. Stride and count
// are written before the last checks, so the outputs mean something only when it returns true. The
// data pointer leads into the model's buffer and may be unaligned, which is why the readers copy
// values out with memcpy.
bool CSceneBuilder::accessor(int index, int type, const std::string& what, const unsigned char*& data,
                             std::size_t& stride, std::size_t& count, int& component, bool& normalized)
{
    if (index < 0 || std::size_t(index) >= m_model.accessors.size())
    {
        return fail(what + " names accessor " + std::to_string(index) + ", which does not exist");
    }
    const tinygltf::Accessor& a = m_model.accessors[std::size_t(index)];
    const std::string where = what + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse)
    {
        return fail(where + " is sparse, which this reader does not read");
    }
    // The type must match exactly, since the caller fixes how many components it reads from each
    // element.
    if (a.type != type)
    {
        return fail(where + " has the wrong type for its use");
    }
    const int size = componentSize(a.componentType);
    if (size == 0)
    {
        return fail(where + " has an unknown component type " + std::to_string(a.componentType));
    }
    // Also refuses an accessor with no view at all, whose index is -1.
    if (a.bufferView < 0 || std::size_t(a.bufferView) >= m_model.bufferViews.size())
    {
        return fail(where + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
    }
    const tinygltf::BufferView& view = m_model.bufferViews[std::size_t(a.bufferView)];
    if (view.buffer < 0 || std::size_t(view.buffer) >= m_model.buffers.size())
    {
        return fail(where + "'s buffer view names buffer " + std::to_string(view.buffer) + ", which does not exist");
    }
    const std::size_t bufferSize = m_model.buffers[std::size_t(view.buffer)].data.size();
    // Subtracting is sound because the offset has just been found to lie within the buffer; adding
    // offset and length instead could wrap round and pass.
    if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
    {
        return fail(where + "'s buffer view (bytes " + std::to_string(view.byteOffset) + " to " +
                    std::to_string(view.byteOffset + view.byteLength) + ") runs past its buffer of " +
                    std::to_string(bufferSize) + " bytes");
    }
    const std::size_t element = std::size_t(size) * std::size_t(componentCount(type));
    // A stride of 0 means tightly packed elements. As the element size is not 0, neither is the
    // stride that the check below divides by.
    stride = view.byteStride != 0 ? view.byteStride : element;
    // The last element needs no padding after it: elements of 12 bytes, 16 apart in a view of 44,
    // give (44 - 12) / 16 = 2, so count - 1 may be 2 and three elements fit. A count of 0 is
    // refused too.
    count = a.count;
    if (stride < element)
    {
        return fail(where + " has a stride of " + std::to_string(stride) + " bytes, less than its elements' " +
                    std::to_string(element));
    }
    // The last element must end inside the view; written so that nothing overflows.
    if (count == 0 || a.byteOffset > view.byteLength || element > view.byteLength - a.byteOffset ||
        (count - 1) > (view.byteLength - a.byteOffset - element) / stride)
    {
        return fail(where + " holds " + std::to_string(count) + " elements, which do not fit in its buffer view of " +
                    std::to_string(view.byteLength) + " bytes");
    }
    data = m_model.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
    component = a.componentType;
    normalized = a.normalized;
    return true;
}

// Unpacks an accessor of two or three components into a tightly packed float list, whatever its
// stride and storage type. On success count is the number of elements, so the list holds count x
// size values.
bool CSceneBuilder::floats(int index, int size, const std::string& what, std::vector<float>& out,
                           std::size_t& count)
{
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    int component = 0;
    bool normalized = false;
    const int type = size == 2 ? TINYGLTF_TYPE_VEC2 : TINYGLTF_TYPE_VEC3;
    if (!accessor(index, type, what, data, stride, count, component, normalized))
    {
        return false;
    }
    // Unsigned integers are accepted only when marked normalised, as they then stand for
    // fractions: a byte of 255 or a short of 65535 becomes 1.0.
    const bool integer = component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                         component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    if (component != TINYGLTF_COMPONENT_TYPE_FLOAT && !(integer && normalized))
    {
        return fail(what + " must be floats (or normalised unsigned integers)");
    }
    out.resize(count * std::size_t(size));
    for (std::size_t i = 0; i < count; ++i)
    {
        const unsigned char* element = data + i * stride;
        for (int c = 0; c < size; ++c)
        {
            float value = 0.0f;
            if (component == TINYGLTF_COMPONENT_TYPE_FLOAT)
            {
                std::memcpy(&value, element + c * 4, 4);
            }
            else if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
            {
                value = float(element[c]) / 255.0f;
            }
            else
            {
                std::uint16_t v;
                std::memcpy(&v, element + c * 2, 2);
                value = float(v) / 65535.0f;
            }
            // Only stored floats can fail this; the scaled integers lie between 0 and 1.
            if (!std::isfinite(value))
            {
                return fail(what + " holds a number that is not finite (element " + std::to_string(i) + ")");
            }
            out[i * std::size_t(size) + std::size_t(c)] = value;
        }
    }
    return true;
}

// Reads indices of one, two or four bytes into 32-bit ones, each checked against the number of
// vertices. primitive() relies on that check when it looks up positions and texture coordinates
// without testing again.
bool CSceneBuilder::indices(int index, const std::string& what, std::size_t vertices,
                            std::vector<std::uint32_t>& out)
{
    const unsigned char* data = nullptr;
    std::size_t stride = 0, count = 0;
    int component = 0;
    bool normalized = false;
    if (!accessor(index, TINYGLTF_TYPE_SCALAR, what, data, stride, count, component, normalized))
    {
        return false;
    }
    if (component != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && component != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        component != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
    {
        return fail(what + " must be unsigned integers");
    }
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const unsigned char* element = data + i * stride;
        // Already the whole value for byte indices; the wider types replace it below.
        std::uint32_t value = element[0];
        if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        {
            std::uint16_t v;
            std::memcpy(&v, element, 2);
            value = v;
        }
        else if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        {
            std::memcpy(&value, element, 4);
        }
        if (value >= vertices)
        {
            return fail(what + " index " + std::to_string(i) + " names vertex " + std::to_string(value) +
                        ", the primitive has " + std::to_string(vertices));
        }
        out[i] = value;
    }
    return true;
}

// Reads one primitive, turns strips and fans into plain triangles, moves the vertices into scene
// space and appends the result. Returning true does not promise an addition: points, lines and
// primitives without a full triangle are passed over.
bool CSceneBuilder::primitive(const tinygltf::Primitive& source, const std::string& where, const glm::dmat4& world)
{
    // A negative mode means that none was given, for which glTF prescribes triangles.
    const int mode = source.mode < 0 ? TINYGLTF_MODE_TRIANGLES : source.mode;
    if (mode == TINYGLTF_MODE_POINTS || mode == TINYGLTF_MODE_LINE || mode == TINYGLTF_MODE_LINE_LOOP ||
        mode == TINYGLTF_MODE_LINE_STRIP)
    {
        // Not an error: the rest of the scene is still read, and readGltfScene() warns with the
        // total.
        ++m_skipped;
        return true;
    }
    if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN)
    {
        return fail(where + " has an unknown mode " + std::to_string(mode));
    }
    // -1 means no material and is passed on as it is.
    if (source.material < -1 || (source.material >= 0 && std::size_t(source.material) >= m_scene.materials.size()))
    {
        return fail(where + " names material " + std::to_string(source.material) + ", which does not exist");
    }
    const auto attribute = [&source](const char* name)
    {
        const auto found = source.attributes.find(name);
        // -1 for an absent attribute, the same value that marks absent indices in the model.
        return found == source.attributes.end() ? -1 : found->second;
    };
    if (attribute("POSITION") < 0)
    {
        return fail(where + " has no positions");
    }
    std::vector<float> positions, normals, uvs;
    std::size_t count = 0, normalCount = 0, uvCount = 0;
    // The order matters: each optional attribute is read only when present, and the first failure
    // stops the rest with its own reason.
    if (!floats(attribute("POSITION"), 3, where + " positions", positions, count) ||
        (attribute("NORMAL") >= 0 && !floats(attribute("NORMAL"), 3, where + " normals", normals, normalCount)) ||
        (attribute("TEXCOORD_0") >= 0 && !floats(attribute("TEXCOORD_0"), 2, where + " texture coordinates", uvs, uvCount)))
    {
        return false;
    }
    // Empty means absent here, since accessor() refuses a count of 0. Lengths must agree because
    // one index picks the position, normal and texture coordinate together.
    if ((!normals.empty() && normalCount != count) || (!uvs.empty() && uvCount != count))
    {
        return fail(where + " has attributes of different lengths");
    }
    if (count >= std::numeric_limits<std::uint32_t>::max())
    {
        return fail(where + " has more vertices than 32-bit indices can address");
    }
    std::vector<std::uint32_t> order;
    if (source.indices >= 0)
    {
        if (!indices(source.indices, where + " indices", count, order))
        {
            return false;
        }
    }
    else
    {
        // Without indices the vertices are used in stored order, so both cases continue alike from
        // here.
        order.resize(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            order[i] = std::uint32_t(i);
        }
    }
    std::vector<std::uint32_t> triangles;
    if (mode == TINYGLTF_MODE_TRIANGLES)
    {
        // One or two indices left over at the end are dropped: of 8 indices, 6 are used.
        triangles.assign(order.begin(), order.end() - std::ptrdiff_t(order.size() % 3));
    }
    // Each index from the third on completes one triangle. Plain triangles skip this loop, and so
    // does a list of fewer than three indices.
    for (std::size_t i = 2; mode != TINYGLTF_MODE_TRIANGLES && i < order.size(); ++i)
    {
        if (mode == TINYGLTF_MODE_TRIANGLE_FAN)
        {
            // Indices 0 1 2 3 give (0, 1, 2) and (0, 2, 3), all sharing the first vertex.
            triangles.insert(triangles.end(), {order[0], order[i - 1], order[i]});
        }
        else if (i % 2 == 0)
        {
            triangles.insert(triangles.end(), {order[i - 2], order[i - 1], order[i]});
        }
        else
        {
            // Every second triangle of a strip runs the other way round, so its first two corners
            // are swapped: 0 1 2 3 gives (0, 1, 2) and (2, 1, 3), both facing the same side.
            triangles.insert(triangles.end(), {order[i - 1], order[i - 2], order[i]});
        }
    }
    // Into the scene's space; a transform that mirrors turns the winding round.
    const glm::dmat3 normalMatrix = glm::inverseTranspose(glm::dmat3(world));
    // A negative determinant means an odd number of mirrored axes, such as a scale of -1 along x
    // alone; mirroring two axes is a rotation and leaves the winding as it is.
    const bool mirrors = glm::determinant(glm::dmat3(world)) < 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const glm::dvec3 p = glm::dvec3(world * glm::dvec4(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0));
        // Tested while still in double precision: nodes with large scales can multiply beyond a
        // float's range even though each number passed finite().
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            std::fabs(p.x) > 3.4e38 || std::fabs(p.y) > 3.4e38 || std::fabs(p.z) > 3.4e38)
        {
            return fail(where + " places a vertex beyond a float's range");
        }
        // Written back in place; p already holds the whole transformed vertex, so no coordinate is
        // read after being overwritten.
        positions[i * 3] = float(p.x), positions[i * 3 + 1] = float(p.y), positions[i * 3 + 2] = float(p.z);
        if (!normals.empty())
        {
            glm::dvec3 n = normalMatrix * glm::dvec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
            // Scaling changes a normal's length, so it is made one again; a zero normal has no
            // direction and becomes straight up.
            n = glm::length(n) > 0.0 ? glm::normalize(n) : glm::dvec3(0.0, 1.0, 0.0);
            normals[i * 3] = float(n.x), normals[i * 3 + 1] = float(n.y), normals[i * 3 + 2] = float(n.z);
        }
    }
    if (mirrors)
    {
        // (a, b, c) becomes (a, c, b). This must come before the flat normals below, which take
        // their direction from the corner order.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            std::swap(triangles[t + 1], triangles[t + 2]);
        }
    }
    GltfPrimitive out;
    out.material = source.material;
    MeshResource& mesh = out.mesh;
    mesh.primitive = EPrimitiveType::Triangles;
    // With normals given, the vertices stay shared and the lists are moved, not copied; they must
    // not be used after this branch.
    if (!normals.empty())
    {
        mesh.positions = std::move(positions);
        mesh.normals = std::move(normals);
        mesh.uvs = std::move(uvs);
        mesh.indices = std::move(triangles);
    }
    else
    {
        // Flat normals: every triangle gets vertices of its own.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            glm::vec3 corner[3];
            for (int c = 0; c < 3; ++c)
            {
                const std::size_t v = triangles[t + std::size_t(c)];
                corner[c] = glm::vec3(positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]);
            }
            // Corners running counter-clockwise give a normal towards the viewer: (0, 0, 0), (1,
            // 0, 0), (0, 1, 0) gives (0, 0, 1). The positions are already in scene space, so no
            // normal matrix is needed.
            glm::vec3 n = glm::cross(corner[1] - corner[0], corner[2] - corner[0]);
            // A triangle without area, or one so large that the product overflows, gets the
            // straight up normal instead of NaN.
            n = glm::length(n) > 0.0f && std::isfinite(glm::length(n)) ? glm::normalize(n) : glm::vec3(0, 1, 0);
            for (int c = 0; c < 3; ++c)
            {
                const std::size_t v = triangles[t + std::size_t(c)];
                // Taken before the position is appended, when the number of vertices so far is
                // exactly the new vertex's index.
                mesh.indices.push_back(std::uint32_t(mesh.positions.size() / 3));
                mesh.positions.insert(mesh.positions.end(), {corner[c].x, corner[c].y, corner[c].z});
                mesh.normals.insert(mesh.normals.end(), {n.x, n.y, n.z});
                if (!uvs.empty())
                {
                    mesh.uvs.insert(mesh.uvs.end(), {uvs[v * 2], uvs[v * 2 + 1]});
                }
            }
        }
    }
    // Happens when fewer than three indices were given. The primitive is left out without failing
    // the file.
    if (mesh.indices.empty())
    {
        return true;
    }
    m_scene.primitives.push_back(std::move(out));
    return true;
}

// Shortens tinygltf's error text to one line for the log. The end of the text is trimmed first, so
// "bad file.\n" gives "bad file"; of several lines the first is kept whole.
std::string firstLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '.' || text.back() == ' '))
    {
        text.pop_back();
    }
    return text.substr(0, text.find('\n'));
}
} // namespace

// Returns true only when at least one triangle primitive was placed. Every failure is logged here
// with the path and leaves the caller's scene as it was.
bool readGltfScene(const std::string& path, GltfScene& scene)
{
    const std::string extension = getFileExtension(path);
    if (extension != "gltf" && extension != "glb")
    {
        logLoadFailure(path, "a glTF file must end in \".gltf\" or \".glb\"");
        return false;
    }
    std::string bytes, reason;
    if (!readWholeFile(path, GltfFile, bytes, reason))
    {
        logLoadFailure(path, reason);
        return false;
    }
    // Built up apart from the caller's scene. Its file list starts with the glTF file itself, and
    // the callbacks add what that file names.
    GltfScene result;
    result.files.push_back(path);
    // Points into result, which must therefore stay where it is until the loader has finished.
    CReadContext context{&result.files, ""};
    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks callbacks{&fileExists, &keepPath, &readFile, &writeNothing, &context};
    loader.SetFsCallbacks(callbacks);
    loader.SetImageLoader(&loadImage, &context);
    const std::size_t slash = path.find_last_of('/');
    // The folder against which tinygltf resolves the file's relative names: "models/a.gltf" gives
    // "models", a bare "a.gltf" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    tinygltf::Model model;
    std::string error, warning;
    bool loaded = false;
    if (extension == "glb")
    {
        // The loader takes its length as an unsigned int; the size is compared first, so that the
        // cast cannot cut it short.
        loaded = bytes.size() <= std::numeric_limits<unsigned int>::max() &&
                 loader.LoadBinaryFromMemory(&model, &error, &warning,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()), folder);
    }
    else
    {
        loaded = bytes.size() <= std::numeric_limits<unsigned int>::max() &&
                 loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                            static_cast<unsigned int>(bytes.size()), folder);
    }
    if (!loaded)
    {
        // A callback's own reason names the file or image at fault, so it goes before tinygltf's
        // text, which is used for plain parse errors.
        const std::string why = !context.failure.empty() ? context.failure : firstLine(error);
        logLoadFailure(path, "cannot be read as glTF 2.0: " + (why.empty() ? "it does not parse" : why));
        return false;
    }
    CSceneBuilder builder(model, result);
    if (!builder.build())
    {
        logLoadFailure(path, builder.failure());
        return false;
    }
    // Reached when the nodes place no mesh, or when everything they place was passed over by
    // primitive().
    if (result.primitives.empty())
    {
        logLoadFailure(path, "its scene places no triangles");
        return false;
    }
    if (builder.skippedPrimitives() > 0)
    {
        logMessage(ResourceLogSource,
                   path + ": " + std::to_string(builder.skippedPrimitives()) +
                       " primitives of points or lines are left out; only triangles are drawn",
                   ELogLevel::Warning);
    }
    // The last step, after every check, so the caller sees either the complete new scene or the
    // old one.
    scene = std::move(result);
    return true;
}

} // namespace halvorn
