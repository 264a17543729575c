// Distance fog: the eye distance of a pixel is rebuilt from its window depth and the pixel
// is blended towards the fog colour by one of three models. Empty sky lies at the far
// plane and so disappears in the fog completely.

// 0 none, 1 linear, 2 exponential, 3 exponential squared.
uniform int fog_type;
// The cameras of this engine share these planes; a renderer may pass its own.
uniform float camera_z_near = 0.01;
uniform float camera_z_far = 1000.0;

const vec3 FogColour = vec3(0.46, 0.5, 0.58);
const float LinearFogStart = 2.0;
const float LinearFogEnd = 28.0;
const float ExponentialDensity = 0.09;
const float ExponentialSquaredDensity = 0.075;

// Window depth is hyperbolic in the view-space depth; invert the perspective mapping.
float eyeDistance(float depth)
{
    float ndc = depth * 2.0 - 1.0;
    float span = camera_z_far - camera_z_near;
    return 2.0 * camera_z_near * camera_z_far / max(camera_z_far + camera_z_near - ndc * span, 1e-6);
}

// The share of fog at a window depth, 0 to 1.
float fogAmount(float depth)
{
    float distance = eyeDistance(depth);
    if (fog_type == 1)
    {
        return clamp((distance - LinearFogStart) / (LinearFogEnd - LinearFogStart), 0.0, 1.0);
    }
    if (fog_type == 2)
    {
        return 1.0 - exp(-ExponentialDensity * distance);
    }
    if (fog_type == 3)
    {
        float thickness = ExponentialSquaredDensity * distance;
        return 1.0 - exp(-thickness * thickness);
    }
    return 0.0;
}

vec3 fogged(vec3 colour, float depth)
{
    return mix(colour, FogColour, fogAmount(depth));
}
