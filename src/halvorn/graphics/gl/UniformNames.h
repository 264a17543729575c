/*
 * Gives GLSL uniform names as C string constants, so that a misspelt constant fails to compile,
 * while its text must still match the shader's identifier letter for letter. OpenGL reports a name
 * it does not find as location -1 and ignores values set there, so a mismatch shows as a wrong
 * picture rather than as an error. The constants are constexpr at namespace scope and so have
 * internal linkage: any number of sources can include them without a definition elsewhere.
 */
#pragma once

namespace halvorn
{

// Uniform names shared by the shader sources and every renderer. A pass refers to these
// constants only, so a rename happens in one place and the GLSL sources follow.

constexpr const char* UniformAlphaTexture = "alpha_texture";
constexpr const char* UniformBloomTexture = "bloom_texture";
constexpr const char* UniformBaseColorFactor = "base_color_factor";
constexpr const char* UniformBlurFar = "blur_far";
constexpr const char* UniformBlurNear = "blur_near";
constexpr const char* UniformBlurStrength = "blur_strength";
constexpr const char* UniformBlurTexture = "blur_texture";
constexpr const char* UniformCameraDirection = "camera_direction";
constexpr const char* UniformCameraPosition = "camera_position";
constexpr const char* UniformCameraZFar = "camera_z_far";
constexpr const char* UniformCameraZNear = "camera_z_near";
constexpr const char* UniformDepthTexture = "depth_texture";
constexpr const char* UniformDiffuseGlowTexture = "diffuse_glow_texture";
constexpr const char* UniformDiffuseTexture = "diffuse_texture";
constexpr const char* UniformFaceList = "face_list";
constexpr const char* UniformFocusFar = "focus_far";
constexpr const char* UniformFocusNear = "focus_near";
constexpr const char* UniformFogType = "fog_type";
constexpr const char* UniformGlowFactor = "glow_factor";
constexpr const char* UniformGlowTexture = "glow_texture";
constexpr const char* UniformGodrayTexture = "godray_texture";
// An inverse is a uniform of its own. GL does not derive it from the matrix it undoes, so a shader
// that declares both needs both set.
constexpr const char* UniformInverseProjection = "inverse_projection";
constexpr const char* UniformInverseView = "inverse_view";
constexpr const char* UniformInverseViewProjection = "inverse_view_projection";
constexpr const char* UniformLightColor = "light_color";
constexpr const char* UniformLightDirection = "light_direction";
constexpr const char* UniformLightIntensity = "light_intensity";
constexpr const char* UniformLightPosition = "light_position";
// Separate from light_position although it begins with the same words: GL looks up the whole name.
constexpr const char* UniformLightPositionScreen = "light_position_screen";
constexpr const char* UniformLightRadius = "light_radius";
constexpr const char* UniformLightReach = "light_reach";
constexpr const char* UniformLightTexture = "light_texture";
constexpr const char* UniformModel = "model";
// A product and its factors are separate uniforms too. Setting one leaves the others as they were,
// so a product has to be set again when a factor changes.
constexpr const char* UniformModelViewProjection = "model_view_projection";
constexpr const char* UniformNormalSpecularTexture = "normal_specular_texture";
constexpr const char* UniformNormalTexture = "normal_texture";
constexpr const char* UniformProjection = "projection";
constexpr const char* UniformRayRatio = "ray_ratio";
constexpr const char* UniformRotation = "rotation";
constexpr const char* UniformScale = "scale";
constexpr const char* UniformSceneTexture = "scene_texture";
constexpr const char* UniformScreenHeight = "screen_height";
constexpr const char* UniformScreenWidth = "screen_width";
constexpr const char* UniformShadowCube = "shadow_cube";
constexpr const char* UniformShadowMap = "shadow_map";
constexpr const char* UniformShadowViewProjectionBias = "shadow_view_projection_bias";
constexpr const char* UniformSpecularFactor = "specular_factor";
constexpr const char* UniformSpecularTexture = "specular_texture";
// The digit is only part of the name. The texture unit a sampler reads is the integer the uniform
// holds, whatever number its name ends in.
constexpr const char* UniformTexture0 = "texture0";
constexpr const char* UniformTexture1 = "texture1";
constexpr const char* UniformTexture2 = "texture2";
constexpr const char* UniformTexture3 = "texture3";
constexpr const char* UniformTexture4 = "texture4";
constexpr const char* UniformTranslation = "translation";
constexpr const char* UniformView = "view";
constexpr const char* UniformViewDistance = "view_distance";
constexpr const char* UniformViewProjection = "view_projection";

} // namespace halvorn
