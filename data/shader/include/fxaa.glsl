// Fast approximate anti-aliasing: finds edges by the contrast of luma between a pixel and
// its neighbours, walks along each edge to both of its ends, and resamples the pixel
// shifted across the edge by how far it lies from the nearer end. Stair steps so become
// gradients, while flat areas and texture detail of low contrast are left alone.

// Contrast below the larger of these is not treated as an edge.
const float EdgeThresholdMin = 0.0312;
const float EdgeThresholdRelative = 0.125;
// How much single-pixel features (thin lines, specks) are softened.
const float SubpixelQuality = 0.75;
// The walk along an edge speeds up the farther it goes; 12 steps reach about 40 pixels.
const int SearchSteps = 12;

// Step i of the walk in texels: 1 1 1 1 1 1.5 2 2 2 2 4 8. Written as selects, because a
// table indexed by the loop counter costs a software rasteriser a gather per pixel.
float stepScale(int i)
{
    return i < 5 ? 1.0 : i == 5 ? 1.5 : i < 10 ? 2.0 : i == 10 ? 4.0 : 8.0;
}

// Luma on a perceptual scale, so that edges in the shadows count like those in the light;
// HDR values above one are one.
float perceivedLuma(vec3 colour)
{
    return sqrt(clamp(luma(colour), 0.0, 1.0));
}

float lumaAt(sampler2D image, vec2 position)
{
    return perceivedLuma(sampleInside(image, position));
}

float lumaNear(sampler2D image, int x, int y)
{
    return perceivedLuma(texelNear(image, ivec2(x, y)));
}

// Walks along the edge through the centre and resamples the pixel across it.
vec3 blendAcrossEdge(sampler2D image, vec2 texel, float lumaM, float lumaN, float lumaS, float lumaE, float lumaW, float range,
                     int searchSteps)
{
    float lumaNE = lumaNear(image, 1, 1);
    float lumaSW = lumaNear(image, -1, -1);
    float lumaNW = lumaNear(image, -1, 1);
    float lumaSE = lumaNear(image, 1, -1);

    // An edge runs horizontally when luma changes more from row to row than from column to
    // column; second differences, the centre column weighted double.
    float changeAcrossRows = abs(lumaNW + lumaSW - 2.0 * lumaW) + 2.0 * abs(lumaN + lumaS - 2.0 * lumaM) +
                             abs(lumaNE + lumaSE - 2.0 * lumaE);
    float changeAcrossColumns = abs(lumaNW + lumaNE - 2.0 * lumaN) + 2.0 * abs(lumaW + lumaE - 2.0 * lumaM) +
                                abs(lumaSW + lumaSE - 2.0 * lumaS);
    bool horizontal = changeAcrossRows >= changeAcrossColumns;

    // The side of the pixel the edge lies on is the one with the steeper luma step.
    float lumaNegative = horizontal ? lumaS : lumaW;
    float lumaPositive = horizontal ? lumaN : lumaE;
    float gradientNegative = lumaNegative - lumaM;
    float gradientPositive = lumaPositive - lumaM;
    bool negativeSide = abs(gradientNegative) >= abs(gradientPositive);
    float gradientScaled = 0.25 * max(abs(gradientNegative), abs(gradientPositive));
    float stepAcross = horizontal ? texel.y : texel.x;
    float lumaEdge;
    if (negativeSide)
    {
        stepAcross = -stepAcross;
        lumaEdge = 0.5 * (lumaNegative + lumaM);
    }
    else
    {
        lumaEdge = 0.5 * (lumaPositive + lumaM);
    }

    // Walk along the edge, half a texel across it, until the luma there leaves the
    // average of the two sides: that is where the edge ends.
    vec2 onEdge = uv;
    vec2 along;
    if (horizontal)
    {
        onEdge.y += 0.5 * stepAcross;
        along = vec2(texel.x, 0.0);
    }
    else
    {
        onEdge.x += 0.5 * stepAcross;
        along = vec2(0.0, texel.y);
    }
    // The first step of the walk sits in the loop too, so that pixels off any edge, which
    // search no steps, leave it before fetching anything.
    vec2 end1 = onEdge;
    vec2 end2 = onEdge;
    float delta1 = 0.0;
    float delta2 = 0.0;
    bool reached1 = false;
    bool reached2 = false;
    for (int i = 0; i < searchSteps && !(reached1 && reached2); ++i)
    {
        if (!reached1)
        {
            end1 -= along * stepScale(i);
            delta1 = lumaAt(image, end1) - lumaEdge;
            reached1 = abs(delta1) >= gradientScaled;
        }
        if (!reached2)
        {
            end2 += along * stepScale(i);
            delta2 = lumaAt(image, end2) - lumaEdge;
            reached2 = abs(delta2) >= gradientScaled;
        }
    }

    float distance1 = horizontal ? uv.x - end1.x : uv.y - end1.y;
    float distance2 = horizontal ? end2.x - uv.x : end2.y - uv.y;
    bool nearer1 = distance1 < distance2;
    float edgeLength = max(distance1 + distance2, 1e-6);
    float edgeOffset = 0.5 - min(distance1, distance2) / edgeLength;
    // Only the end where the luma turns towards the centre's side bends the edge this way.
    bool centreDarker = lumaM < lumaEdge;
    bool endAgrees = ((nearer1 ? delta1 : delta2) < 0.0) != centreDarker;
    edgeOffset = endAgrees ? edgeOffset : 0.0;

    // Features of a pixel's size have no edge to walk; they are blended by how much the
    // pixel stands out of its 3x3 neighbourhood.
    float lumaAverage =
        (2.0 * (lumaN + lumaS + lumaE + lumaW) + lumaNE + lumaNW + lumaSE + lumaSW) / 12.0;
    float standOut = clamp(abs(lumaAverage - lumaM) / range, 0.0, 1.0);
    float smoothed = (3.0 - 2.0 * standOut) * standOut * standOut;
    float subpixelOffset = smoothed * smoothed * SubpixelQuality;

    float offset = max(edgeOffset, subpixelOffset);
    vec2 resampled = uv;
    if (horizontal)
    {
        resampled.y += offset * stepAcross;
    }
    else
    {
        resampled.x += offset * stepAcross;
    }
    return sampleInside(image, resampled);
}

// The anti-aliased colour of this pixel of the image, whose size is the target's.
vec3 antiAliased(sampler2D image)
{
    vec3 centre = texelHere(image);
    float lumaM = perceivedLuma(centre);
    float lumaN = lumaNear(image, 0, 1);
    float lumaS = lumaNear(image, 0, -1);
    float lumaE = lumaNear(image, 1, 0);
    float lumaW = lumaNear(image, -1, 0);
    float lumaMax = max(lumaM, max(max(lumaN, lumaS), max(lumaE, lumaW)));
    float lumaMin = min(lumaM, min(min(lumaN, lumaS), min(lumaE, lumaW)));
    float range = lumaMax - lumaMin;

    // A software rasteriser runs both sides of a branch for its whole block of pixels, so
    // the test for an edge cannot skip the work; but it leaves a loop as soon as no pixel
    // of the block is still in it. Pixels below the threshold so walk no steps, and a block
    // without an edge pays only for the neighbourhood.
    bool edge = range >= max(EdgeThresholdMin, lumaMax * EdgeThresholdRelative);
    vec3 blended = blendAcrossEdge(image, texelOf(image), lumaM, lumaN, lumaS, lumaE, lumaW, range, edge ? SearchSteps : 0);
    return edge ? blended : centre;
}
