#version 430 core

// Brings the finished 3D image, drawn at a fraction of the window's size, up to the
// window without the soft smear of a plain bilinear stretch:
//
// 1. Edge-directed interpolation. Each window pixel falls into a cell of four source
//    texels. Where the cell's two diagonals differ in how much they change (an edge runs
//    across it at a slant), the cell is split into two triangles along the diagonal that
//    changes least, and the pixel interpolates within its triangle only: the colours on
//    either side of the edge are not blended across it, and a slanted edge stays a
//    straight line instead of growing the steps of a magnified staircase. Where neither
//    diagonal stands out (flat areas, edges along the axes) the cell is bilinear. The
//    blend between the two is smooth, so no seam shows where it changes.
// 2. A light sharpening, adaptive to the contrast: the interpolated colour is pushed away
//    from the cell's mean, so that near a texel's centre the pixel leans to that texel
//    (in the middle of the cell it stays the mean): the ramp across an edge gets steeper
//    and detail the stretch softened comes back. Strongest where the cell's contrast is
//    low (texture detail), half as strong across the strongest edges, whose ramp would
//    otherwise turn into the hard steps of the small image's pixels. The result stays
//    within the colours of the cell's four texels: no halo, no overshoot.
//
// Four texel fetches a pixel: the pass runs at the window's size, where every tap costs.
//
// The image is the tone-mapped frame, display-encoded in [0, 1].

in vec2 uv;

uniform sampler2D scene_texture;
// The window's size.
uniform float screen_width;
uniform float screen_height;

out vec4 color;

// How strongly detail of low contrast is sharpened (0 is none), and how much of that is
// left across an edge from black to white.
const float Sharpness = 0.6;
const float EdgeSharpness = 0.5;
// How decisively one diagonal must change less than the other for the cell to be split
// along it fully.
const float DiagonalDecisiveness = 3.0;

ivec2 lastTexel;

vec3 texelAt(ivec2 texel)
{
    return texelFetch(scene_texture, clamp(texel, ivec2(0), lastTexel), 0).rgb;
}

float luma(vec3 colour)
{
    return dot(colour, vec3(0.299, 0.587, 0.114));
}

void main()
{
    ivec2 size = textureSize(scene_texture, 0);
    lastTexel = size - 1;
    // The pixel's centre in the source's texel coordinates, texel centres at whole numbers.
    vec2 position = gl_FragCoord.xy * vec2(size) / vec2(screen_width, screen_height) - 0.5;
    ivec2 cell = ivec2(floor(position));
    float x = position.x - float(cell.x);
    float y = position.y - float(cell.y);

    // The cell's texels: a at the cell's origin, b to its right, c above it, d diagonal.
    vec3 a = texelAt(cell);
    vec3 b = texelAt(cell + ivec2(1, 0));
    vec3 c = texelAt(cell + ivec2(0, 1));
    vec3 d = texelAt(cell + ivec2(1, 1));
    vec4 lumas = vec4(luma(a), luma(b), luma(c), luma(d));

    // Every step below is a weighting of the four texels: the weights are worked out as
    // numbers and the colours mixed once at the end.
    vec4 bilinear = vec4((1.0 - x) * (1.0 - y), x * (1.0 - y), (1.0 - x) * y, x * y);
    // Diagonal a-d and diagonal b-c, by the change of luma along each.
    float changeAD = abs(lumas.x - lumas.w);
    float changeBC = abs(lumas.y - lumas.z);
    float difference = (changeBC - changeAD) / (changeAD + changeBC + 1e-4);
    // Split along a-d: the triangles a b d (below the diagonal) and a c d (above it).
    vec4 alongAD = x >= y ? vec4(1.0 - x, x - y, 0.0, y) : vec4(1.0 - y, 0.0, y - x, x);
    // Split along b-c: the triangles a b c and b c d.
    vec4 alongBC = x + y <= 1.0 ? vec4(1.0 - x - y, x, y, 0.0) : vec4(0.0, 1.0 - y, 1.0 - x, x + y - 1.0);
    float split = clamp(abs(difference) * DiagonalDecisiveness - 0.5, 0.0, 1.0);
    vec4 weights = mix(bilinear, difference > 0.0 ? alongAD : alongBC, split);

    // Away from the cell's mean (a quarter of each texel) by the sharpening's amount.
    float contrast = clamp(max(max(lumas.x, lumas.y), max(lumas.z, lumas.w)) -
                               min(min(lumas.x, lumas.y), min(lumas.z, lumas.w)),
                           0.0, 1.0);
    float amount = Sharpness * mix(1.0, EdgeSharpness, contrast);
    weights = weights * (1.0 + amount) - 0.25 * amount;

    vec3 sharpened = weights.x * a + weights.y * b + weights.z * c + weights.w * d;
    vec3 lowest = min(min(a, b), min(c, d));
    vec3 highest = max(max(a, b), max(c, d));
    color = vec4(clamp(sharpened, lowest, highest), 1.0);
}
