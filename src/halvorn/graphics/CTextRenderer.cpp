/*
 * Text and panels are built as CPU lists of 2D points in 800 x 600 design units, mapped to the
 * window by a COverlayLayout, then uploaded and drawn. Each public draw clears the three shared
 * lists, has its append function refill them, and hands over to drawLayer, which draws the panels
 * first and the glyphs on top. The append functions only add to the lists they are given and touch
 * no GL state. Apart from appendText, each maps the pairs it added itself, so a pair is mapped
 * once. Without a program or the font, that part is skipped and the rest is still drawn.
 */
#include "halvorn/graphics/CTextRenderer.h"

#include "halvorn/base/Log.h"
#include "halvorn/graphics/CDebugInfo.h"
#include "halvorn/graphics/OverlayProgram.h"
#include "halvorn/graphics/gl/CBuffer.h"
#include "halvorn/graphics/gl/CFrameBuffer.h"
#include "halvorn/graphics/gl/CGlState.h"
#include "halvorn/graphics/gl/CShaderProgram.h"
#include "halvorn/graphics/gl/CTexture.h"
#include "halvorn/graphics/gl/CVertexArray.h"
#include "halvorn/resource/IResourceManager.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <cstdint>

namespace halvorn
{

namespace
{

constexpr const char* LogSource = "overlay";
constexpr const char* TextProgramPath = "data/shader/shader_display_text.ini";
constexpr const char* OverlayProgramPath = "data/shader/shader_display_overlay.ini";
constexpr const char* FontImagePath = "data/image/font1.png";
constexpr unsigned FontChannels = 4;

// The overlay program's own uniform: the panel colour.
constexpr const char* UniformColor = "color";
// Shared by the debug panels and the notices; it shows only where the panels are blended.
constexpr float PanelAlpha = 0.6f;
// The help card covers the scene more, so that its many lines read easily.
constexpr float CardAlpha = 0.8f;
constexpr int CardPadding = 12;
// Beside the debug display the card draws closer around its lines when only that lets it fit
// between the log band and the value box.
constexpr int TightCardPadding = 9;
constexpr int NoticeMargin = 12;
constexpr int NoticePadding = 6;

using Anchor = COverlayLayout::EAnchor;

// The append functions measure from these, so they must match the design size that COverlayLayout
// maps from.
constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
// Keys start at 500 and values at 650. At 7 units a glyph, 21 bytes of key (147 units) fit before
// the value column; a longer key runs into it.
constexpr int ValueBoxLeft = 500;
constexpr int ValueColumn = 650;
constexpr int FontGridSize = 16;
constexpr unsigned char UndrawableStandIn = '?';

// Both programs must take the position at location 0, and the text program its texture coordinates
// at 1.
constexpr GLuint PositionAttribute = 0;
constexpr GLuint TexCoordAttribute = 1;

// Returns null after logging when the image or the texture fails, and drawTexts then draws
// nothing. The pointer is used unchecked, so the caller must rule out null.
std::unique_ptr<CTexture> loadFontTexture(IResourceManager* resources)
{
    std::vector<std::uint8_t> pixels;
    unsigned width = 0;
    unsigned height = 0;
    unsigned channels = 0;
    const ResourceId id = resources->loadImage(FontImagePath, FontChannels);
    if (!resources->getImage(id, pixels, width, height, channels))
    {
        logMessage(LogSource,
                   std::string(FontImagePath) + ": font image did not load; the overlay draws no text");
        return nullptr;
    }
    // Level 1 of the font image is the font at one texel per font pixel; mipmaps keep
    // text readable when a small or squeezed window shrinks the glyph boxes.
    auto texture =
        std::make_unique<CTexture>(pixels, static_cast<int>(width), static_cast<int>(height), channels, true);
    if (!texture->isValid())
    {
        logMessage(LogSource, std::string(FontImagePath) + ": font texture could not be created");
        return nullptr;
    }
    return texture;
}

void appendPair(std::vector<float>& list, int a, int b)
{
    list.push_back(static_cast<float>(a));
    list.push_back(static_cast<float>(b));
}

// Adds one pair to each list. Both must stay equally long, because glDrawArrays reads position and
// texture coordinate by the same vertex index.
void appendVertex(std::vector<float>& positions, std::vector<float>& texCoords, int x, int y, float u,
                  float v)
{
    appendPair(positions, x, y);
    texCoords.push_back(u);
    texCoords.push_back(v);
}

// The attribute pointer records the buffer bound at the time of the call, so the bind comes first.
// The vertex array that stores it must be bound already, which drawLayer does.
void enableAttribute(GLuint location, const CVertexBuffer& buffer)
{
    buffer.bind();
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
}

// Over the finished frame, never hidden by its depth; filled even in wireframe mode.
constexpr RasterState OpaqueRaster = RasterState();
// Black at alpha 0.6 leaves 40 percent of the frame's colour showing through.
constexpr RasterState BlendedRaster = RasterState().withBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

// The width of one glyph box of the size.
int advanceOf(int size)
{
    // Truncates: size 12 gives 7 (from 7.2) and size 24 gives 14 (from 14.4). Panel widths must
    // use this too, or they drift from the text they hold.
    return static_cast<int>(static_cast<float>(size) * 0.6f);
}

// Two triangles covering the rectangle, in the panels' corner order.
void appendRectangle(std::vector<float>& positions, int left, int bottom, int right, int top)
{
    // Both triangles wind counterclockwise with y up, as do the value box and the glyphs.
    appendPair(positions, left, bottom);
    appendPair(positions, right, top);
    appendPair(positions, left, top);
    appendPair(positions, left, bottom);
    appendPair(positions, right, bottom);
    appendPair(positions, right, top);
}

} // namespace

// With null resources both programs and the font stay null and every draw leaves its layers out.
// The vertex array is created either way, so a GL context must be current.
CTextRenderer::CTextRenderer(IResourceManager* resources)
{
    if (resources != nullptr)
    {
        m_textProgram = loadOverlayProgram(resources, TextProgramPath);
        m_overlayProgram = loadOverlayProgram(resources, OverlayProgramPath);
    }
    m_vertexArray = std::make_unique<CVertexArray>();
    m_vertexArray->create();
    m_panelBuffer = std::make_unique<CVertexBuffer>(GL_STATIC_DRAW);
    m_glyphPositionBuffer = std::make_unique<CVertexBuffer>(GL_STATIC_DRAW);
    m_glyphTexCoordBuffer = std::make_unique<CVertexBuffer>(GL_STATIC_DRAW);
    if (resources != nullptr)
    {
        m_fontTexture = loadFontTexture(resources);
    }
}

// Defined here because the header only forward-declares some types held by unique_ptr, and
// deleting them needs their full definitions.
CTextRenderer::~CTextRenderer() = default;

void CTextRenderer::appendText(const std::string& text, int x, int y, int size, std::vector<float>& positions,
                               std::vector<float>& texCoords)
{
    const int advance = advanceOf(size);
    constexpr float cell = 1.0f / FontGridSize;
    int left = x;
    for (const char byte : text)
    {
        // Where char is signed, bytes from 128 up are negative; without the cast they would pass
        // the test below and pick cells outside the grid.
        unsigned char code = static_cast<unsigned char>(byte);
        if (code >= 128)
        {
            code = UndrawableStandIn;
        }
        // The low four bits choose the column and the rest the row: 'A' (65) is column 1, row 4,
        // so uL is 0.0625 and vT is 0.25. Row 0 has the smallest v, so the upper edge of a box
        // takes vT.
        const float uL = static_cast<float>(code % FontGridSize) * cell;
        const float vT = static_cast<float>(code / FontGridSize) * cell;
        const float uR = uL + cell;
        const float vB = vT + cell;
        const int right = left + advance;
        const int bottom = y;
        const int top = y + size;
        appendVertex(positions, texCoords, left, top, uL, vT);
        appendVertex(positions, texCoords, left, bottom, uL, vB);
        appendVertex(positions, texCoords, right, top, uR, vT);
        appendVertex(positions, texCoords, right, bottom, uR, vB);
        appendVertex(positions, texCoords, right, top, uR, vT);
        appendVertex(positions, texCoords, left, bottom, uL, vB);
        left = right;
    }
}

const COverlayLayout CTextRenderer::DesignLayout(COverlayLayout::DesignWidth, COverlayLayout::DesignHeight);

namespace
{
// A band of window pixels in design units, rounded up so that nothing below it touches it.
int designUnitsOf(int topBand, const COverlayLayout& layout)
{
    // With scale 3, a band of 50 pixels becomes 52 / 3 = 17 units, or 51 pixels; plain division
    // would give 16 and overlap it by 2. A negative band counts as none.
    const int scale = layout.getScale();
    return std::max(0, (topBand + scale - 1) / scale);
}
} // namespace

void CTextRenderer::appendPanels(const CDebugInfo& info, std::vector<float>& positions,
                                 const COverlayLayout& layout, int topBand)
{
    // The first pair added here. Mapping starts from it, since pairs already in the list may have
    // been mapped before.
    const std::size_t band = positions.size() / 2;
    appendRectangle(positions, 0, 0, ScreenWidth, info.getMaxLines() * lineHeight);
    layout.mapPairs(positions, band, Anchor::Span, Anchor::Start);

    const std::size_t box = positions.size() / 2;
    // Ten values without a top band make a box from 600 down to 480. With no values its height is
    // zero and it covers nothing.
    const int valueTop = ScreenHeight - designUnitsOf(topBand, layout);
    const int valueBottom = valueTop - static_cast<int>(info.getValueCount()) * lineHeight;
    appendPair(positions, ValueBoxLeft, valueTop);
    appendPair(positions, ValueBoxLeft, valueBottom);
    appendPair(positions, ScreenWidth, valueTop);
    appendPair(positions, ScreenWidth, valueTop);
    appendPair(positions, ValueBoxLeft, valueBottom);
    appendPair(positions, ScreenWidth, valueBottom);
    layout.mapPairs(positions, box, Anchor::End, Anchor::End);
}

void CTextRenderer::appendInfoTexts(const CDebugInfo& info, std::vector<float>& positions,
                                    std::vector<float>& texCoords, const COverlayLayout& layout, int topBand)
{
    const std::size_t logLines = positions.size() / 2;
    const int logTop = info.getMaxLines() * lineHeight;
    // y is lowered before each line, so it is the bottom of that line's row: with 10 lines at
    // most, the first sits at 108. Fewer lines leave the lower part of the band empty.
    int y = logTop;
    for (const std::string& line : info.getLines())
    {
        y -= lineHeight;
        appendText(line, 0, y, lineHeight, positions, texCoords);
    }
    layout.mapPairs(positions, logLines, Anchor::Start, Anchor::Start);

    const std::size_t values = positions.size() / 2;
    // Must start at the same height as the box in appendPanels, or the rows slip off their panel.
    y = ScreenHeight - designUnitsOf(topBand, layout);
    for (const auto& [key, value] : info.getValues())
    {
        y -= lineHeight;
        appendText(key, ValueBoxLeft, y, lineHeight, positions, texCoords);
        appendText(value, ValueColumn, y, lineHeight, positions, texCoords);
    }
    layout.mapPairs(positions, values, Anchor::End, Anchor::End);
}

void CTextRenderer::appendCard(const std::vector<std::string>& lines, const COverlayLayout& layout,
                               std::vector<float>& panel, std::vector<float>& positions,
                               std::vector<float>& texCoords, const CDebugInfo* beside, int topBand)
{
    std::size_t longest = 0;
    for (const std::string& line : lines)
    {
        // Counts bytes, as appendText makes one box per byte.
        longest = std::max(longest, line.size());
    }
    const int rows = static_cast<int>(lines.size()) * cardRowHeight;
    int padding = CardPadding;
    // Centred on the design's middle, rounded to whole units.
    int bottom = (ScreenHeight - rows - 2 * padding) / 2;
    if (beside != nullptr)
    {
        // The same edges as appendPanels draws.
        const int roomBottom = beside->getMaxLines() * lineHeight;
        const int roomTop = ScreenHeight - designUnitsOf(topBand, layout) -
                            static_cast<int>(beside->getValueCount()) * lineHeight;
        // The wider padding is tried first. With 10 log lines, 14 values and no top band the room
        // is 432 - 120 = 312; 21 rows take 294, so padding 12 (318) fails and 9 (312) just fits,
        // with bottom at 120. If neither fits, the centred values from above stand and the card
        // may overlap the panels.
        for (const int around : {CardPadding, TightCardPadding})
        {
            if (roomTop - roomBottom >= rows + 2 * around)
            {
                padding = around;
                bottom = (roomBottom + roomTop - rows - 2 * around) / 2;
                break;
            }
        }
    }
    // A longest line of 40 bytes gives 40 * 7 + 24 = 304, so left is 248. Without lines, a panel
    // of padding alone remains.
    const int width = static_cast<int>(longest) * advanceOf(lineHeight) + 2 * padding;
    const int height = rows + 2 * padding;
    const int left = (ScreenWidth - width) / 2;
    const std::size_t firstCorner = panel.size() / 2;
    appendRectangle(panel, left, bottom, left + width, bottom + height);
    layout.mapPairs(panel, firstCorner, Anchor::Centre, Anchor::Centre);

    const std::size_t firstGlyph = positions.size() / 2;
    // Glyph boxes sit at the bottom of their rows, which leaves the gap above each line.
    int y = bottom + height - padding;
    for (const std::string& line : lines)
    {
        y -= cardRowHeight;
        appendText(line, left + padding, y, lineHeight, positions, texCoords);
    }
    // Same anchors as the panel, so that text and panel move together in any window.
    layout.mapPairs(positions, firstGlyph, Anchor::Centre, Anchor::Centre);
}

void CTextRenderer::appendNotice(const std::string& text, const COverlayLayout& layout,
                                 std::vector<float>& panel, std::vector<float>& positions,
                                 std::vector<float>& texCoords, int topBand)
{
    const int below = designUnitsOf(topBand, layout);
    const int left = NoticeMargin;
    const int top = ScreenHeight - NoticeMargin - below;
    // Five bytes without a top band give a panel from 12 to 94 across and 552 to 588 up, with the
    // text at (18, 558).
    const int right = left + static_cast<int>(text.size()) * advanceOf(noticeSize) + 2 * NoticePadding;
    const int bottom = top - noticeSize - 2 * NoticePadding;
    const std::size_t firstCorner = panel.size() / 2;
    appendRectangle(panel, left, bottom, right, top);
    layout.mapPairs(panel, firstCorner, Anchor::Start, Anchor::End);

    const std::size_t firstGlyph = positions.size() / 2;
    appendText(text, left + NoticePadding, bottom + NoticePadding, noticeSize, positions, texCoords);
    layout.mapPairs(positions, firstGlyph, Anchor::Start, Anchor::End);
}

void CTextRenderer::draw(CGlState& state, const CDebugInfo& info, bool blendPanels, int width, int height,
                         int topBand)
{
    const COverlayLayout layout(width, height);
    m_panelPositions.clear();
    m_glyphPositions.clear();
    m_glyphTexCoords.clear();
    appendPanels(info, m_panelPositions, layout, topBand);
    appendInfoTexts(info, m_glyphPositions, m_glyphTexCoords, layout, topBand);
    drawLayer(state, width, height, PanelAlpha, blendPanels);
}

// `topBand` matters only with a debug display beside the card; otherwise the card is centred in
// the full height.
void CTextRenderer::drawCard(CGlState& state, const std::vector<std::string>& lines, int width, int height,
                             const CDebugInfo* beside, int topBand)
{
    m_panelPositions.clear();
    m_glyphPositions.clear();
    m_glyphTexCoords.clear();
    appendCard(lines, COverlayLayout(width, height), m_panelPositions, m_glyphPositions, m_glyphTexCoords,
               beside, topBand);
    drawLayer(state, width, height, CardAlpha, true);
}

void CTextRenderer::drawNotice(CGlState& state, const std::string& text, int width, int height, int topBand)
{
    m_panelPositions.clear();
    m_glyphPositions.clear();
    m_glyphTexCoords.clear();
    appendNotice(text, COverlayLayout(width, height), m_panelPositions, m_glyphPositions, m_glyphTexCoords,
                 topBand);
    drawLayer(state, width, height, PanelAlpha, true);
}

void CTextRenderer::drawLayer(CGlState& state, int width, int height, float panelAlpha, bool blendPanels)
{
    const CGlPass pass(state, "overlay");
    // Draws go to the window's framebuffer, whatever target the frame left bound.
    CFrameBuffer::unbind(GL_FRAMEBUFFER);
    state.setViewport(0, 0, width, height);
    m_vertexArray->bind();
    // Order puts the text on top, since no depth test separates the two.
    drawPanels(state, panelAlpha, blendPanels);
    drawTexts(state);
    CVertexArray::unbind();
}

void CTextRenderer::drawPanels(CGlState& state, float alpha, bool blend)
{
    // Leaves only the panels out; drawTexts checks its own needs and still runs.
    if (m_overlayProgram == nullptr || m_panelPositions.empty())
    {
        return;
    }
    m_panelBuffer->setData(m_panelPositions);

    state.setRaster(blend ? BlendedRaster : OpaqueRaster);
    state.useProgram(*m_overlayProgram);
    m_overlayProgram->setUniform(UniformColor, glm::vec4(0.0f, 0.0f, 0.0f, alpha));
    enableAttribute(PositionAttribute, *m_panelBuffer);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_panelPositions.size() / 2));
    // Both draws share one vertex array, so each turns off what it enabled. Were the texture
    // coordinates left on, the next panel draw would also fetch from the glyph buffer.
    glDisableVertexAttribArray(PositionAttribute);
    CVertexBuffer::unbind();
}

void CTextRenderer::drawTexts(CGlState& state)
{
    if (m_textProgram == nullptr || m_fontTexture == nullptr || m_glyphPositions.empty())
    {
        return;
    }
    m_glyphPositionBuffer->setData(m_glyphPositions);
    m_glyphTexCoordBuffer->setData(m_glyphTexCoords);

    state.setRaster(BlendedRaster);
    state.useProgram(*m_textProgram);
    // No sampler uniform is set here, so the text program must sample unit 0.
    m_fontTexture->bind(0);
    enableAttribute(PositionAttribute, *m_glyphPositionBuffer);
    enableAttribute(TexCoordAttribute, *m_glyphTexCoordBuffer);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_glyphPositions.size() / 2));
    glDisableVertexAttribArray(PositionAttribute);
    glDisableVertexAttribArray(TexCoordAttribute);
    CVertexBuffer::unbind();
}

} // namespace halvorn
