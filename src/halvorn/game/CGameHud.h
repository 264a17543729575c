#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace halvorn
{

class COverlayCanvas;

// What the heads-up display shows, read from the game after a frame's steps.
struct HudReadings
{
    struct Enemy
    {
        glm::vec3 position{0.0f};
        // The nearest enemy: drawn in gold, its height shown on the height gauge.
        bool target = false;
        // The enemy the aim assist would send the next round to: its bracket is drawn
        // heavier, with LOCK under it.
        bool locked = false;
    };

    int enemiesLeft = 0;
    int enemiesTotal = 0;
    // Until the mothership reaches the pyramid; then the seconds it still hovers there
    // before the game is lost.
    float secondsToArrival = 0.0f;
    float metresToArrival = 0.0f;
    bool arrived = false;
    float hoverLeft = 0.0f;
    // The last seconds: the mothership readout turns red and blinks.
    bool warning = false;
    // The ship's height in its flight band.
    float height = 0.0f;
    float lowest = 0.0f;
    float highest = 0.0f;
    // Where the rounds fly: a point ahead of the ship at its height.
    glm::vec3 aimPoint{0.0f};
    std::vector<Enemy> enemies;
    glm::mat4 viewProjection{1.0f};
    // Seconds since the last hit and the last kill (large when there was none).
    float sinceHit = 1000.0f;
    float sinceKill = 1000.0f;
    // Simulated seconds, for blinking.
    float time = 0.0f;
    // The game waits for Tab: said in the middle of the screen.
    bool paused = false;
};

// Where a world point shows on screen: inside the window, or at the window's edge in
// the direction of the point when it is outside the view or behind the camera.
struct HudPlacement
{
    bool onScreen = false;
    // Window pixels, origin bottom left.
    glm::vec2 position{0.0f};
    // Unit vector from the window's centre towards the point (for edge markers).
    glm::vec2 direction{0.0f, 1.0f};
};

// The game's heads-up display: enemies left, the mothership's time and distance, the
// aim marker, a bracket on every enemy in view and an arrow at the edge towards every
// other one, the ship's height in its band, and the flashes of a hit and a kill. Laid out
// for 800 x 600 and scaled uniformly, anchored to the window's edges and centre.
class CGameHud
{
public:
    static void draw(COverlayCanvas& canvas, const HudReadings& readings);
    // Pixels down from the window's top that the readouts along the top take (the two
    // corner panels and the mothership's warning between them) in a window of the size.
    static int topBand(int width, int height);

    // Places the point for a window of the size; edge positions keep `margin` pixels off
    // the border.
    static HudPlacement place(const glm::mat4& viewProjection, const glm::vec3& point, float width,
                              float height, float margin);
};

} // namespace halvorn
