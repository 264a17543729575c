/*
 * Turns one set of readings into the flat shapes and block text of the in-game display. draw works
 * out a single scale from the canvas size and passes it to one helper per element, which
 * multiplies its layout sizes by it. World points go through place, which gives either a spot in
 * the window or a spot on an inset border with a direction to point in. Nothing is kept between
 * frames: blinking and timed messages depend on the times in the readings. Coordinates are pixels
 * from the bottom left, with y upwards.
 */
#include "halvorn/game/CGameHud.h"

#include "halvorn/game/BlockText.h"
#include "halvorn/game/HudStyle.h"
#include "halvorn/graphics/COverlayCanvas.h"

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace halvorn
{

namespace
{
// Sizes in the 800 x 600 layout, scaled with the window.
constexpr float Margin = 16.0f;
constexpr float LabelHeight = 14.0f;
constexpr float ValueHeight = 21.0f;
// The inset has to exceed the reach of the marker's triangle, or its corners would leave the
// window. At size 13 the farthest corner is about 10.2 from the marker's position, well within 20.
constexpr float EdgeMarkerInset = 20.0f;
constexpr float EdgeMarkerSize = 13.0f;
// Heights in a layout 600 high; the gauge subtracts 300 to get offsets from the middle, so it
// stays vertically centred in a window of any shape.
constexpr float GaugeBottom = 210.0f;
constexpr float GaugeTop = 390.0f;
constexpr float GaugeWidth = 6.0f;
// Around a corner readout's words.
constexpr float PanelPadX = 8.0f;
constexpr float PanelPadY = 6.0f;
// Between a readout's rows.
constexpr float RowGap = 6.0f;
// From the top edge down to the bottom of the mothership's warning, under the panels.
constexpr float WarningDrop = 64.0f;
constexpr float WarningHeight = 17.0f;
constexpr float HitShowSeconds = 0.35f;
constexpr float KillShowSeconds = 1.6f;
// World metres around an enemy that its bracket encloses.
constexpr float EnemyRadius = 1.6f;

std::string clockText(float seconds)
{
    // Rounding up keeps 0:00 from showing while time remains: 59.2 seconds reads 1:00 and 0.1
    // reads 0:01. Negative times read 0:00.
    const int whole = std::max(0, static_cast<int>(std::ceil(seconds)));
    char text[16];
    std::snprintf(text, sizeof(text), "%d:%02d", whole / 60, whole % 60);
    return text;
}

bool blinkOn(float time)
{
    // Lit for the first 0.3 seconds of every half second.
    return std::fmod(time, 0.5f) < 0.3f;
}

// Text anchored to the window's right edge.
void addRightText(COverlayCanvas& canvas, const std::string& text, float right, float bottom, float height,
                  const glm::vec4& colour)
{
    addBlockText(canvas, text, glm::vec2(right - blockTextWidth(text, height), bottom), height, colour);
}

// A dark, see-through backing for a corner readout, so that it reads over a bright sky.
void addPanel(COverlayCanvas& canvas, const glm::vec2& low, const glm::vec2& high, float s)
{
    // The padding is added outside the given corners, so callers pass the bounds of the words
    // themselves.
    const glm::vec2 pad(PanelPadX * s, PanelPadY * s);
    canvas.addRectangle(low - pad, high + pad, glm::vec4(0.0f, 0.0f, 0.0f, 0.3f));
}

void addDiamond(COverlayCanvas& canvas, const glm::vec2& centre, float radius, const glm::vec4& colour)
{
    const glm::vec2 left = centre - glm::vec2(radius, 0.0f);
    const glm::vec2 right = centre + glm::vec2(radius, 0.0f);
    // Two triangles share the horizontal diagonal. The second starts from the right so that both
    // list their corners in the same turning order.
    canvas.addTriangle(left, right, centre + glm::vec2(0.0f, radius), colour);
    canvas.addTriangle(right, left, centre - glm::vec2(0.0f, radius), colour);
}

void drawEnemiesLeft(COverlayCanvas& canvas, const HudReadings& readings, float s)
{
    const float top = static_cast<float>(canvas.getHeight()) - Margin * s;
    const float left = Margin * s;
    const std::string label = "ENEMIES LEFT";
    const std::string count =
        std::to_string(readings.enemiesLeft) + "/" + std::to_string(readings.enemiesTotal);
    // The value's row sits 41 layout units under the top: a 14 unit label, a gap of 6 and the
    // value's 21.
    const float valueBottom = top - (LabelHeight + RowGap + ValueHeight) * s;
    // One pip per enemy after the count: lit while it is still to be destroyed.
    const float pipLeft = left + blockTextWidth(count, ValueHeight * s) + 12.0f * s;
    // The backing must cover the wider of the label and the row of pips. Pips are 12 wide and
    // start 15 apart, so the last has no gap after it: three take 3 * 15 - 3 = 42 units.
    const float right = std::max(left + blockTextWidth(label, LabelHeight * s),
                                 pipLeft + (static_cast<float>(readings.enemiesTotal) * 15.0f - 3.0f) * s);
    addPanel(canvas, glm::vec2(left, valueBottom), glm::vec2(right, top), s);
    addBlockText(canvas, label, glm::vec2(left, top - LabelHeight * s), LabelHeight * s, HudIce);
    const glm::vec4 countColour = readings.enemiesLeft == 0 ? HudGreen : HudGold;
    addBlockText(canvas, count, glm::vec2(left, valueBottom), ValueHeight * s, countColour);
    for (int i = 0; i < readings.enemiesTotal; ++i)
    {
        const glm::vec2 centre(pipLeft + (static_cast<float>(i) * 15.0f + 6.0f) * s,
                               valueBottom + ValueHeight * 0.5f * s);
        // With 2 of 3 enemies left the first two pips are red and the third is dim, so the row
        // goes out from the right.
        addDiamond(canvas, centre, 6.0f * s, i < readings.enemiesLeft ? HudRed : HudDim);
    }
}

void drawMothership(COverlayCanvas& canvas, const HudReadings& readings, float s)
{
    const float top = static_cast<float>(canvas.getHeight()) - Margin * s;
    const float right = static_cast<float>(canvas.getWidth()) - Margin * s;
    // Arrival counts as danger by itself, whether or not the warning flag is still set.
    const bool danger = readings.warning || readings.arrived;
    const glm::vec4 colour = danger ? HudRed : HudIce;
    const std::string label = readings.arrived ? "MOTHERSHIP LANDING" : "MOTHERSHIP ARRIVES IN";
    const float valueBottom = top - (LabelHeight + RowGap + ValueHeight) * s;
    // The distance row exists only before arrival, so the backing ends one row higher afterwards.
    // topBand counts on the deeper form.
    const float lowest = readings.arrived ? valueBottom : valueBottom - (LabelHeight + RowGap) * s;
    // The backing is as wide as the label alone. The other rows are aligned to the right edge, so
    // a longer one would stick out on the left.
    addPanel(canvas, glm::vec2(right - blockTextWidth(label, LabelHeight * s), lowest), glm::vec2(right, top),
             s);
    addRightText(canvas, label, right, top - LabelHeight * s, LabelHeight * s, colour);
    // The same row first counts down to the arrival and then shows the hover time left.
    const std::string time = clockText(readings.arrived ? readings.hoverLeft : readings.secondsToArrival);
    // The time and the warning in the middle use the same blink test, so in danger they appear and
    // vanish together.
    if (!danger || blinkOn(readings.time))
    {
        addRightText(canvas, time, right, valueBottom, ValueHeight * s, danger ? HudRed : HudGold);
    }
    if (!readings.arrived)
    {
        const std::string distance =
            std::to_string(static_cast<int>(std::ceil(readings.metresToArrival))) + " M";
        addRightText(canvas, distance, right, valueBottom - (LabelHeight + RowGap) * s, LabelHeight * s,
                     colour);
    }
    if (danger && blinkOn(readings.time))
    {
        const float centre = static_cast<float>(canvas.getWidth()) * 0.5f;
        const float bottom = static_cast<float>(canvas.getHeight()) - (Margin + WarningDrop) * s;
        addCentredBlockText(canvas, readings.arrived ? "DEFEND THE PYRAMID!" : "MOTHERSHIP ARRIVING", centre,
                            bottom, WarningHeight * s, HudRed);
    }
}

void drawHeightGauge(COverlayCanvas& canvas, const HudReadings& readings, float s)
{
    const float middleY = static_cast<float>(canvas.getHeight()) * 0.5f;
    const float bottom = middleY + (GaugeBottom - 300.0f) * s;
    const float top = middleY + (GaugeTop - 300.0f) * s;
    // Clear of the edge markers at the window's border.
    const float x = (Margin + 40.0f) * s;
    const float span = readings.highest - readings.lowest;
    const auto yOf = [&](float height)
    {
        // Heights outside the range stay at the ends of the bar, and a range without extent maps
        // everything to the bottom. With limits 0 and 60, a height of 45 gives t = 0.75, which is
        // 345 on a bar from 210 to 390.
        const float t = span > 0.0f ? std::clamp((height - readings.lowest) / span, 0.0f, 1.0f) : 0.0f;
        return bottom + t * (top - bottom);
    };
    canvas.addRectangle(glm::vec2(x, bottom), glm::vec2(x + GaugeWidth * s, top), HudDim);
    // Ticks at the bottom, the middle and the top of the bar.
    for (int tick = 0; tick <= 2; ++tick)
    {
        const float y = bottom + (top - bottom) * static_cast<float>(tick) * 0.5f;
        canvas.addRectangle(glm::vec2(x - 4.0f * s, y - 1.0f * s), glm::vec2(x, y + 1.0f * s), HudIce);
    }
    addCentredBlockText(canvas, "HEIGHT", x + GaugeWidth * 0.5f * s, top + 10.0f * s, LabelHeight * s,
                        HudIce);
    // The ship: an arrow pointing at the bar from the right, its height beside it.
    const float shipY = yOf(readings.height);
    const float tip = x + (GaugeWidth + 2.0f) * s;
    canvas.addTriangle(glm::vec2(tip, shipY), glm::vec2(tip + 12.0f * s, shipY - 7.0f * s),
                       glm::vec2(tip + 12.0f * s, shipY + 7.0f * s), HudIce);
    // The number is the reading itself, rounded but not clamped, so it goes on changing when the
    // arrow has stopped at an end of the bar.
    addBlockText(canvas, std::to_string(static_cast<int>(std::lround(readings.height))),
                 glm::vec2(tip + 16.0f * s, shipY - LabelHeight * 0.5f * s), LabelHeight * s, HudIce);
    for (const HudReadings::Enemy& enemy : readings.enemies)
    {
        // Only targets get a mark here; the other enemies appear just in the view and at its
        // border.
        if (enemy.target)
        {
            addDiamond(canvas, glm::vec2(x + GaugeWidth * 0.5f * s, yOf(enemy.position.y)), 7.0f * s,
                       HudGold);
        }
    }
}

void drawCrosshair(COverlayCanvas& canvas, const HudReadings& readings, float s)
{
    const float width = static_cast<float>(canvas.getWidth());
    const float height = static_cast<float>(canvas.getHeight());
    // The margin shapes only the off-screen result, which is not used here, so zero will do.
    const HudPlacement aim = CGameHud::place(readings.viewProjection, readings.aimPoint, width, height, 0.0f);
    if (!aim.onScreen)
    {
        return;
    }
    const bool hit = readings.sinceHit < HitShowSeconds;
    const glm::vec4 colour = hit ? HudGreen : HudIce;
    // For a short time after a hit the arms move outwards from 6 to 9 units and turn green.
    const float gap = (hit ? 9.0f : 6.0f) * s;
    const float arm = 9.0f * s;
    const float thickness = 2.0f * s;
    const glm::vec2 c = aim.position;
    canvas.addLine(c + glm::vec2(gap, 0.0f), c + glm::vec2(gap + arm, 0.0f), thickness, colour);
    canvas.addLine(c - glm::vec2(gap, 0.0f), c - glm::vec2(gap + arm, 0.0f), thickness, colour);
    canvas.addLine(c + glm::vec2(0.0f, gap), c + glm::vec2(0.0f, gap + arm), thickness, colour);
    canvas.addLine(c - glm::vec2(0.0f, gap), c - glm::vec2(0.0f, gap + arm), thickness, colour);
    canvas.addRectangle(c - glm::vec2(thickness * 0.5f), c + glm::vec2(thickness * 0.5f), colour);
    if (hit)
    {
        addBlockText(canvas, "HIT", c + glm::vec2(gap + arm + 6.0f * s, 4.0f * s), LabelHeight * s, HudGreen);
    }
}

// Four corners around the enemy, sized by its distance.
void drawBracket(COverlayCanvas& canvas, const glm::vec2& centre, float halfSize, float s,
                 const glm::vec4& colour, bool heavy)
{
    // Each arm covers 45 percent of half a side, which leaves the middle open: a half size of 20
    // gives arms of 9 and a gap of 22.
    const float arm = halfSize * 0.45f;
    const float thickness = (heavy ? 3.5f : 2.0f) * s;
    for (int corner = 0; corner < 4; ++corner)
    {
        // Corners run bottom left, bottom right, top left, top right. The sign points outwards, so
        // subtracting it below draws both arms inwards along the sides.
        const glm::vec2 sign(corner % 2 == 0 ? -1.0f : 1.0f, corner < 2 ? -1.0f : 1.0f);
        const glm::vec2 point = centre + sign * halfSize;
        canvas.addLine(point, point - glm::vec2(sign.x * arm, 0.0f), thickness, colour);
        canvas.addLine(point, point - glm::vec2(0.0f, sign.y * arm), thickness, colour);
    }
}

void drawEnemyMarkers(COverlayCanvas& canvas, const HudReadings& readings, float s)
{
    const float width = static_cast<float>(canvas.getWidth());
    const float height = static_cast<float>(canvas.getHeight());
    // The bracket's size follows how large the enemy shows: the projection's vertical
    // scale, from the matrix, over the distance in clip space.
    const float focal = readings.viewProjection[1][1];
    for (const HudReadings::Enemy& enemy : readings.enemies)
    {
        const glm::vec4 colour = enemy.target ? HudGold : HudRed;
        const HudPlacement placement =
            CGameHud::place(readings.viewProjection, enemy.position, width, height, EdgeMarkerInset * s);
        if (placement.onScreen)
        {
            const glm::vec4 clip = readings.viewProjection * glm::vec4(enemy.position, 1.0f);
            // In a window 600 high, a scale of 2 and a clip distance of 32 give 1.6 * 2 / 32 * 300
            // = 30 pixels.
            const float shown = EnemyRadius * std::fabs(focal) / std::max(clip.w, 0.01f) * height * 0.5f;
            // The limits keep a distant enemy's bracket visible and stop a near one's from filling
            // the window.
            const float halfSize = std::clamp(shown, 7.0f * s, 60.0f * s);
            drawBracket(canvas, placement.position, halfSize, s, colour, enemy.locked);
            if (enemy.locked)
            {
                addCentredBlockText(canvas, "LOCK", placement.position.x,
                                    placement.position.y - halfSize - (6.0f + LabelHeight) * s,
                                    LabelHeight * s, HudGreen);
            }
            continue;
        }
        // An enemy outside the view becomes a triangle on the inset border, its tip along the
        // direction from the window's centre. The side vector is that direction turned a quarter,
        // which spreads the base. Being locked makes no difference to this marker.
        const glm::vec2 d = placement.direction;
        const glm::vec2 side(-d.y, d.x);
        const glm::vec2 tip = placement.position + d * (EdgeMarkerSize * 0.5f * s);
        const glm::vec2 back = placement.position - d * (EdgeMarkerSize * 0.5f * s);
        canvas.addTriangle(tip, back + side * (EdgeMarkerSize * 0.6f * s),
                           back - side * (EdgeMarkerSize * 0.6f * s), colour);
    }
}

void drawKill(COverlayCanvas& canvas, const HudReadings& readings, float s)
{
    if (readings.sinceKill >= KillShowSeconds)
    {
        return;
    }
    const float centre = static_cast<float>(canvas.getWidth()) * 0.5f;
    const float bottom = static_cast<float>(canvas.getHeight()) * 0.5f + 90.0f * s;
    addCentredBlockText(canvas, "ENEMY DESTROYED", centre, bottom, 17.0f * s, HudGreen);
}
void drawPaused(COverlayCanvas& canvas, const HudReadings& readings, float s)
{
    if (!readings.paused)
    {
        return;
    }
    // Below the ship, clear of the crosshair and the markers around the middle, on a
    // backing of its own.
    const float centre = static_cast<float>(canvas.getWidth()) * 0.5f;
    const float middle = static_cast<float>(canvas.getHeight()) * 0.5f;
    const float titleHeight = 34.0f * s;
    const float hintHeight = 17.0f * s;
    const float hintBottom = middle - 190.0f * s;
    // The two rows are stacked upwards from the hint. In a window 600 high at scale 1 the hint
    // starts at 110 and the title at 135, ending at 169.
    const float titleBottom = hintBottom + hintHeight + 8.0f * s;
    // The title alone sets the width of the backing, so a hint wider than it would stick out at
    // both sides.
    const float halfWidth = blockTextWidth("PAUSED", titleHeight) * 0.5f;
    addPanel(canvas, glm::vec2(centre - halfWidth, hintBottom), glm::vec2(centre + halfWidth, titleBottom + titleHeight), s);
    addCentredBlockText(canvas, "PAUSED", centre, titleBottom, titleHeight, HudGreen);
    addCentredBlockText(canvas, "TAB RESUMES", centre, hintBottom, hintHeight, HudGreen);
}
} // namespace

// Projects the point and tests it against the view. A visible point gets its own pixel position,
// and any other is moved to the border, where the direction leads from the centre. The margin
// insets that border only: a visible point may lie closer to the edge than it.
HudPlacement CGameHud::place(const glm::mat4& viewProjection, const glm::vec3& point, float width,
                             float height, float margin)
{
    HudPlacement placement;
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    const glm::vec2 centre(width * 0.5f, height * 0.5f);
    // At w = 0 the division has no meaning, and behind the camera it would mirror the point into
    // view, so both cases go on to the border code.
    if (clip.w > 0.0f)
    {
        const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        // Points past the far plane fail the depth test and are placed on the border too, even
        // when they lie within the window's sides.
        if (std::fabs(ndc.x) <= 1.0f && std::fabs(ndc.y) <= 1.0f && clip.z <= clip.w)
        {
            placement.onScreen = true;
            // In an 800 x 600 window (0.5, -0.5) becomes (600, 150).
            placement.position = centre + ndc * centre;
            const float length = glm::length(ndc);
            // A point exactly at the centre has no direction of its own, so up is used to avoid
            // dividing by zero.
            placement.direction = length > 0.0f ? ndc / length : glm::vec2(0.0f, 1.0f);
            return placement;
        }
    }
    // Off screen or behind: point the way the point lies across the view. Clip x and y
    // (before the division by w, which mirrors them behind the camera) say on which side
    // it lies; scaled to pixels so that the window's aspect does not bend the angle. A
    // point behind is shown towards the bottom, on the side to turn to, and the further
    // behind, the nearer the bottom's middle.
    glm::vec2 across = glm::vec2(clip.x, clip.y);
    if (clip.w <= 0.0f)
    {
        // For clip x = 3, y = 1 and w = -4 this makes y = -5. In an 800 x 600 window the vector
        // becomes (1200, -1500), so the marker goes to the lower right.
        across.y = -(std::fabs(across.y) + std::fabs(clip.w));
    }
    across *= centre;
    const float length = glm::length(across);
    placement.direction = length > 0.0f ? across / length : glm::vec2(0.0f, -1.0f);
    // Out from the centre along the direction until the inset border is reached.
    const glm::vec2 room = glm::max(centre - glm::vec2(margin), glm::vec2(0.0f));
    // The distance to each pair of borders along the direction; the nearer one stops the marker. A
    // direction without an x or y part never reaches that pair, so a huge distance lets the other
    // decide. For the example above with a margin of 20, tx is about 608 and ty about 359, which
    // puts the marker at about (624, 20).
    const float tx = placement.direction.x != 0.0f ? room.x / std::fabs(placement.direction.x) : 1e30f;
    const float ty = placement.direction.y != 0.0f ? room.y / std::fabs(placement.direction.y) : 1e30f;
    placement.position = centre + placement.direction * std::min(tx, ty);
    return placement;
}

// Pixels from the top edge that the mothership's panel and warning can take up, rounded up to
// whole ones. The sums repeat the layout in drawMothership, so a change to its rows or its warning
// belongs here too. At scale 1 the panel needs 16 + 40 + 21 + 6 = 83 and the warning 80, so the
// result is 83.
int CGameHud::topBand(int width, int height)
{
    // The mothership's panel is the deepest: its label, time and distance rows.
    const float panel = Margin + 2.0f * (LabelHeight + RowGap) + ValueHeight + PanelPadY;
    const float warning = Margin + WarningDrop;
    return static_cast<int>(std::ceil(std::max(panel, warning) * hudScale(width, height)));
}

void CGameHud::draw(COverlayCanvas& canvas, const HudReadings& readings)
{
    const float s = hudScale(canvas.getWidth(), canvas.getHeight());
    // Written as a negated comparison so that a scale that is not a number is turned away along
    // with zero and negative ones.
    if (!(s > 0.0f))
    {
        return;
    }
    drawEnemyMarkers(canvas, readings, s);
    drawCrosshair(canvas, readings, s);
    drawEnemiesLeft(canvas, readings, s);
    drawMothership(canvas, readings, s);
    drawHeightGauge(canvas, readings, s);
    drawKill(canvas, readings, s);
    drawPaused(canvas, readings, s);
}

} // namespace halvorn
