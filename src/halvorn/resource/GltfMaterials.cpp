/*
 * Converts one glTF material and the file's decoded RGBA images into the engine material's five
 * slots and its factors. Each slot is filled on its own: from a source image put through a
 * per-pixel function, from a single texel when there is none, or left with an empty key. Whatever
 * decides a slot's pixels also goes into its key, so equal keys mean equal images. Keys number
 * images by their place in the given list, so they compare only between materials converted with
 * the same list.
 */
#include "halvorn/resource/GltfMaterials.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace halvorn
{

namespace
{
std::uint8_t toByte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Six decimals, so 0.5 reads "0.500000"; used in keys, where equal factors must give equal text.
std::string number(float value)
{
    return std::to_string(value);
}

ImageResource texel(std::vector<std::uint8_t> values)
{
    ImageResource image;
    image.channels = static_cast<unsigned>(values.size());
    image.data = std::move(values);
    image.width = 1;
    image.height = 1;
    return image;
}

// A channel-by-channel image from an RGBA one.
template <typename Pixel>
ImageResource mapped(const ImageResource& rgba, unsigned channels, Pixel pixel)
{
    ImageResource image;
    image.width = rgba.width;
    image.height = rgba.height;
    image.channels = channels;
    // Widened before multiplying, so large sides do not overflow 32 bits. The input must have four
    // channels, as the step of 4 below assumes.
    const std::size_t count = std::size_t(rgba.width) * rgba.height;
    image.data.resize(count * channels);
    for (std::size_t i = 0; i < count; ++i)
    {
        pixel(&rgba.data[i * 4], &image.data[i * channels]);
    }
    return image;
}

// Null for index -1, an index past the end and an image without pixels, so callers treat them all
// as no texture. The pointer is into the list and lasts only as long as it.
const ImageResource* imageAt(const std::vector<ImageResource>& images, int index)
{
    return index >= 0 && std::size_t(index) < images.size() && !images[std::size_t(index)].data.empty()
               ? &images[std::size_t(index)]
               : nullptr;
}

// Roughness 0.25 gives 0.75 x 0.5 = 0.375 for a non-metal (byte 96) and 0.75 for a full metal
// (byte 191).
float specularOf(float metallic, float roughness)
{
    return (1.0f - std::clamp(roughness, 0.0f, 1.0f)) * (0.5f + 0.5f * std::clamp(metallic, 0.0f, 1.0f));
}
} // namespace

GltfEngineMaterial convertGltfMaterial(const GltfMaterial& material, const std::vector<ImageResource>& images)
{
    GltfEngineMaterial out;
    const std::string image = "image ";
    const ImageResource* base = imageAt(images, material.baseColorImage);
    if (base != nullptr)
    {
        out.slots[0] = {image + std::to_string(material.baseColorImage) + " colour",
                        mapped(*base, 3, [](const std::uint8_t* in, std::uint8_t* px) { std::copy(in, in + 3, px); })};
    }
    else
    {
        out.slots[0] = {"white", texel({255, 255, 255})};
    }
    // Negative components become 0; values above 1 are kept.
    out.factors.baseColor = glm::max(glm::vec3(material.baseColorFactor), glm::vec3(0.0f));

    if (const ImageResource* normal = imageAt(images, material.normalImage))
    {
        out.slots[1] = {image + std::to_string(material.normalImage) + " colour",
                        mapped(*normal, 3, [](const std::uint8_t* in, std::uint8_t* px) { std::copy(in, in + 3, px); })};
    }

    const float metallic = material.metallicFactor;
    const float roughness = material.roughnessFactor;
    if (const ImageResource* surface = imageAt(images, material.metallicRoughnessImage))
    {
        // Both factors are baked into the pixels, so both belong in the key.
        out.slots[2] = {image + std::to_string(material.metallicRoughnessImage) + " specular " + number(metallic) +
                            " " + number(roughness),
                        mapped(*surface, 1,
                               [&](const std::uint8_t* in, std::uint8_t* px)
                               { px[0] = toByte(specularOf(in[2] / 255.0f * metallic, in[1] / 255.0f * roughness)); })};
    }
    else
    {
        const std::uint8_t value = toByte(specularOf(metallic, roughness));
        // The key holds the resulting byte, not the factors, so different factor pairs that round
        // alike share one texel.
        out.slots[2] = {"specular " + std::to_string(value), texel({value})};
    }

    const float emission = std::max(material.emissiveFactor.x, std::max(material.emissiveFactor.y, material.emissiveFactor.z));
    if (emission > 0.0f)
    {
        if (const ImageResource* emissive = imageAt(images, material.emissiveImage))
        {
            // The weights add up to 256, so white gives (255 x 256 + 128) >> 8 = 255 and cannot
            // overflow the byte.
            out.slots[3] = {image + std::to_string(material.emissiveImage) + " luminance",
                            mapped(*emissive, 1,
                                   [](const std::uint8_t* in, std::uint8_t* px)
                                   { px[0] = std::uint8_t((54u * in[0] + 183u * in[1] + 19u * in[2] + 128u) >> 8); })};
        }
        else
        {
            out.slots[3] = {"white glow", texel({255})};
        }
        out.factors.glow = emission;
    }

    if (material.alphaMode != EGltfAlphaMode::Opaque)
    {
        const float cutoff = material.alphaMode == EGltfAlphaMode::Mask ? material.alphaCutoff : 0.5f;
        const float factor = material.baseColorFactor.a;
        if (base != nullptr)
        {
            // With factor 1 and a cut at 0.5, alpha 128 is kept (0.502) and 127 is cut (0.498).
            out.slots[4] = {image + std::to_string(material.baseColorImage) + " alpha " + number(factor) + " cut at " +
                                number(cutoff),
                            mapped(*base, 1,
                                   [&](const std::uint8_t* in, std::uint8_t* px)
                                   { px[0] = in[3] / 255.0f * factor >= cutoff ? 255 : 0; })};
        }
        else
        {
            const std::uint8_t value = factor >= cutoff ? 255 : 0;
            out.slots[4] = {"alpha " + std::to_string(value), texel({value})};
        }
    }
    return out;
}

} // namespace halvorn
