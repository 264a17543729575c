#pragma once

#include "halvorn/graphics/COverlayLayout.h"
#include "halvorn/graphics/gl/CBuffer.h"

#include <memory>
#include <string>
#include <vector>

namespace halvorn
{

class CDebugInfo;
class CGlState;
class CShaderProgram;
class CTexture;
class CVertexArray;
class IResourceManager;

// Draws text over the finished frame: the debug display (two black panels, the log band
// at the bottom and the value table at the top right, with lines of fixed-width bitmap
// text on them), the help card and short notices. Each is laid out in a fixed 800 x 600
// design space, origin bottom left, y up, which COverlayLayout places in the window: at
// 800 x 600 exactly as designed, in any other window scaled uniformly at its anchors.
class CTextRenderer
{
public:
    // Loads both display programs and the font image. Nothing here fails as a whole: a
    // missing program or font leaves its pass skipped, with one log line saying which.
    explicit CTextRenderer(IResourceManager* resources);
    ~CTextRenderer();

    CTextRenderer(const CTextRenderer&) = delete;
    CTextRenderer& operator=(const CTextRenderer&) = delete;

    // Each draw covers the default framebuffer of width x height pixels, over whatever
    // state the frame left, setting its own through `state`; it leaves no vertex array
    // bound.
    // Panels and texts for info. With blendPanels false the panels are opaque black; the
    // text is blended either way.
    // The value box sits below the `topBand` pixels along the window's top that the
    // screen's own readouts take (the game's heads-up display).
    void draw(CGlState& state, const CDebugInfo& info, bool blendPanels,
              int width = COverlayLayout::DesignWidth, int height = COverlayLayout::DesignHeight, int topBand = 0);
    // The help card: the lines on a translucent panel in the middle of the window; with the
    // debug display `beside` it (null when that is off), between the display's panels.
    void drawCard(CGlState& state, const std::vector<std::string>& lines, int width, int height,
                  const CDebugInfo* beside = nullptr, int topBand = 0);
    // One line in large type on a translucent panel in the top left corner, below the
    // `topBand` pixels along the window's top that the screen's own readouts take.
    void drawNotice(CGlState& state, const std::string& text, int width, int height, int topBand = 0);

    // Appends two triangles per byte of text, each cell of the 16 x 16 font grid
    // stretched over a box trunc(size * 0.6) wide and size high, starting at (x, y).
    // Bytes 128 to 255 have no cell and are drawn as '?'.
    static void appendText(const std::string& text, int x, int y, int size, std::vector<float>& positions,
                           std::vector<float>& texCoords);

    // The log band (height follows the maximum line count) and the value box (one row
    // per value, below a top band of `topBand` window pixels), as twelve position pairs.
    static void appendPanels(const CDebugInfo& info, std::vector<float>& positions,
                             const COverlayLayout& layout = DesignLayout, int topBand = 0);
    // The log lines, oldest at the top of the band, then each key and value row.
    static void appendInfoTexts(const CDebugInfo& info, std::vector<float>& positions,
                                std::vector<float>& texCoords, const COverlayLayout& layout = DesignLayout,
                                int topBand = 0);
    // The help card's panel (six position pairs) and its lines, one below the other. With a
    // debug display beside it the card is centred in the room between the log band and the
    // value box when it fits there, so that neither hides the other; else in the middle.
    static void appendCard(const std::vector<std::string>& lines, const COverlayLayout& layout,
                           std::vector<float>& panel, std::vector<float>& positions,
                           std::vector<float>& texCoords, const CDebugInfo* beside = nullptr, int topBand = 0);
    // A notice's panel (six position pairs) and its text, below a top band of `topBand`
    // window pixels.
    static void appendNotice(const std::string& text, const COverlayLayout& layout, std::vector<float>& panel,
                             std::vector<float>& positions, std::vector<float>& texCoords, int topBand = 0);

    bool hasTextProgram() const { return m_textProgram != nullptr; }
    bool hasOverlayProgram() const { return m_overlayProgram != nullptr; }
    bool hasFontTexture() const { return m_fontTexture != nullptr; }

    static constexpr int lineHeight = 12;
    // Rows of the help card: a little more than a line, so that the card reads easily.
    static constexpr int cardRowHeight = 14;
    // Notices are twice the debug display's size, to be seen at a glance.
    static constexpr int noticeSize = 24;

private:
    static const COverlayLayout DesignLayout;

    // Draws m_panelPositions in the colour, then the glyphs of m_glyphPositions and
    // m_glyphTexCoords; panels with alpha below 1 are blended only when blendPanels.
    void drawLayer(CGlState& state, int width, int height, float panelAlpha, bool blendPanels);
    void drawPanels(CGlState& state, float alpha, bool blend);
    void drawTexts(CGlState& state);

    std::unique_ptr<CShaderProgram> m_textProgram;
    std::unique_ptr<CShaderProgram> m_overlayProgram;
    std::unique_ptr<CTexture> m_fontTexture;
    std::unique_ptr<CVertexArray> m_vertexArray;
    std::unique_ptr<CVertexBuffer> m_panelBuffer;
    std::unique_ptr<CVertexBuffer> m_glyphPositionBuffer;
    std::unique_ptr<CVertexBuffer> m_glyphTexCoordBuffer;
    // Kept between frames only for their capacity, so a frame allocates nothing.
    std::vector<float> m_panelPositions;
    std::vector<float> m_glyphPositions;
    std::vector<float> m_glyphTexCoords;
};

} // namespace halvorn
