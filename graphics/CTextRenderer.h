#pragma once

#include <memory>
#include <string>
#include <vector>

class CDebugInfo;
class CShaderProgram;
class CTexture;
class CVertexArray;
class CVertexBuffer;
class IResourceManager;

// Draws the debug display over the finished frame: two black panels (log band at the
// bottom, value table at the top right) and lines of fixed-width bitmap text on them.
// Geometry lives in a fixed 800 x 600 space, origin bottom left, y up; the display
// shaders stretch it over the current viewport.
class CTextRenderer
{
public:
    // Loads both display programs and the font image. Nothing here fails as a whole: a
    // missing program or font leaves its pass skipped, with one log line saying which.
    explicit CTextRenderer(IResourceManager* resources);
    ~CTextRenderer();

    CTextRenderer(const CTextRenderer&) = delete;
    CTextRenderer& operator=(const CTextRenderer&) = delete;

    // Draws panels and texts for info. With blendPanels false the panels are opaque
    // black; the text is blended either way. Leaves blending off, depth testing on and
    // no vertex array bound.
    void draw(const CDebugInfo& info, bool blendPanels);

    // Appends two triangles per byte of text, each cell of the 16 x 16 font grid
    // stretched over a box trunc(size * 0.6) wide and size high, starting at (x, y).
    // Bytes 128 to 255 have no cell and are drawn as '?'.
    static void appendText(const std::string& text, int x, int y, int size, std::vector<float>& positions,
                           std::vector<float>& texCoords);

    // The log band (height follows the maximum line count) and the value box (one row
    // per value), as twelve position pairs.
    static void appendPanels(const CDebugInfo& info, std::vector<float>& positions);
    // The log lines, oldest at the top of the band, then each key and value row.
    static void appendInfoTexts(const CDebugInfo& info, std::vector<float>& positions,
                                std::vector<float>& texCoords);

    bool hasTextProgram() const { return m_textProgram != nullptr; }
    bool hasOverlayProgram() const { return m_overlayProgram != nullptr; }
    bool hasFontTexture() const { return m_fontTexture != nullptr; }

    static constexpr int lineHeight = 12;

private:
    void drawPanels(const CDebugInfo& info);
    void drawTexts(const CDebugInfo& info);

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
