/*
 * Builds the debug display as plain triangle lists on the CPU, uploads them and draws them in two
 * passes, panels first and glyphs over them. The constructor loads one program per pass plus the
 * font, and whatever fails to load stays null. At draw time that null makes the pass return early,
 * so a missing font still leaves the panels. The append functions only fill vectors and touch no
 * GL state, while everything else needs a current GL context. Panels and text rows are computed
 * separately from the same line height and screen constants, so a layout change has to be made in
 * both.
 */
#include "graphics/CTextRenderer.h"

#include "base/Log.h"
#include "graphics/CDebugInfo.h"
#include "graphics/gl/CShader.h"
#include "graphics/gl/CShaderProgram.h"
#include "graphics/gl/CTexture.h"
#include "graphics/gl/CVertexArray.h"
#include "graphics/gl/CVertexBuffer.h"
#include "resource/IResourceManager.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace
{

constexpr const char* LogSource = "overlay";
constexpr const char* TextProgramPath = "data/shader/shader_display_text.ini";
constexpr const char* OverlayProgramPath = "data/shader/shader_display_overlay.ini";
constexpr const char* FontImagePath = "data/image/font1.png";
constexpr unsigned FontChannels = 4;

// The overlay program's own uniform: the panel colour.
constexpr const char* UniformColor = "color";
constexpr float PanelAlpha = 0.6f;

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
// Keys start at 500 and values at 650. With glyphs 7 units wide, 21 of them (147 units) fit before
// a key runs into its value, and 21 again before a value leaves the screen at 800.
constexpr int ValueBoxLeft = 500;
constexpr int ValueColumn = 650;
// Sixteen cells per row and column. Only codes below 128 are looked up, so rows 0 to 7 of the grid
// are the ones used.
constexpr int FontGridSize = 16;
constexpr unsigned char UndrawableStandIn = '?';

// These locations have to agree with the vertex inputs of the display shaders.
constexpr GLuint PositionAttribute = 0;
constexpr GLuint TexCoordAttribute = 1;

// Returns null so that a caller can log and give up in one return statement.
std::unique_ptr<CShaderProgram> failProgram(const std::string& path, const std::string& reason)
{
    logMessage(LogSource, path + ": " + reason + "; the overlay skips this pass");
    return nullptr;
}

// Only the vertex and fragment stages are used; the overlay needs nothing else.
std::unique_ptr<CShaderProgram> loadDisplayProgram(IResourceManager* resources, const std::string& path)
{
    // The lookup fills all five stage ids, so the three unused ones need a variable too.
    ResourceId vertex = InvalidResourceId;
    ResourceId tessControl = InvalidResourceId;
    ResourceId tessEvaluation = InvalidResourceId;
    ResourceId geometry = InvalidResourceId;
    ResourceId fragment = InvalidResourceId;
    const ResourceId id = resources->loadShaderProgram(path);
    if (!resources->getShaderProgram(id, vertex, tessControl, tessEvaluation, geometry, fragment))
    {
        return failProgram(path, "shader program file did not load");
    }
    std::string vertexSource;
    std::string fragmentSource;
    resources->getText(vertex, vertexSource);
    resources->getText(fragment, fragmentSource);
    // Tested before any shader object is created, so an absent source is reported as such and not
    // as a compile error.
    if (vertexSource.empty() || fragmentSource.empty())
    {
        return failProgram(path, "vertex or fragment source is empty");
    }
    // The GL program keeps working after its shader objects are deleted with these locals.
    const CVertexShader vertexShader(vertexSource);
    const CFragmentShader fragmentShader(fragmentSource);
    if (!vertexShader.isCompiled())
    {
        return failProgram(path, "vertex stage does not compile: " + vertexShader.getInfoLog());
    }
    if (!fragmentShader.isCompiled())
    {
        return failProgram(path, "fragment stage does not compile: " + fragmentShader.getInfoLog());
    }
    auto program =
        std::make_unique<CShaderProgram>(&vertexShader, nullptr, nullptr, nullptr, &fragmentShader);
    // Two stages that compile can still disagree on their interface, which shows only at link
    // time.
    if (!program->isLinked())
    {
        return failProgram(path, "does not link: " + program->getInfoLog());
    }
    return program;
}

// Null on failure, which later makes drawTexts skip its pass.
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

// Adds one pair to each list. Both must stay the same length, because drawTexts takes the vertex
// count from the positions alone.
void appendVertex(std::vector<float>& positions, std::vector<float>& texCoords, int x, int y, float u,
                  float v)
{
    appendPair(positions, x, y);
    texCoords.push_back(u);
    texCoords.push_back(v);
}

// The attribute pointer captures the buffer bound at the time of the call, so the bind has to come
// first. Stride 0 means tightly packed pairs of floats. The vertex array must already be bound,
// since it records this state.
void enableAttribute(GLuint location, const CVertexBuffer& buffer)
{
    buffer.bind();
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
}

void enableTextBlending()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

// With null resources both programs and the font stay null and both passes are skipped. The vertex
// array is still created, because draw binds it without a check.
CTextRenderer::CTextRenderer(IResourceManager* resources)
{
    if (resources != nullptr)
    {
        m_textProgram = loadDisplayProgram(resources, TextProgramPath);
        m_overlayProgram = loadDisplayProgram(resources, OverlayProgramPath);
    }
    m_vertexArray = std::make_unique<CVertexArray>();
    m_panelBuffer = std::make_unique<CVertexBuffer>(GL_STATIC_DRAW);
    m_glyphPositionBuffer = std::make_unique<CVertexBuffer>(GL_STATIC_DRAW);
    m_glyphTexCoordBuffer = std::make_unique<CVertexBuffer>(GL_STATIC_DRAW);
    if (resources != nullptr)
    {
        m_fontTexture = loadFontTexture(resources);
    }
}

// Defined here because the header only forward-declares the owned classes, and unique_ptr needs
// the complete types to delete them.
CTextRenderer::~CTextRenderer() = default;

void CTextRenderer::appendText(const std::string& text, int x, int y, int size, std::vector<float>& positions,
                               std::vector<float>& texCoords)
{
    // Truncated to whole units: size 12 gives 7.2, so 7, and size 16 gives 9.6, so 9.
    const int advance = static_cast<int>(static_cast<float>(size) * 0.6f);
    constexpr float cell = 1.0f / FontGridSize;
    int left = x;
    for (const char byte : text)
    {
        unsigned char code = static_cast<unsigned char>(byte);
        if (code >= 128)
        {
            code = UndrawableStandIn;
        }
        // The low four bits pick the column and the rest the row. 'A' is 65, so column 1 and row
        // 4: u runs from 0.0625 to 0.125 and v from 0.25 to 0.3125.
        const float uL = static_cast<float>(code % FontGridSize) * cell;
        const float vT = static_cast<float>(code / FontGridSize) * cell;
        const float uR = uL + cell;
        const float vB = vT + cell;
        const int right = left + advance;
        const int bottom = y;
        const int top = y + size;
        // Two counterclockwise triangles sharing the diagonal from bottom left to top right. The
        // top corners take the smaller v, because y grows upwards while cell rows are counted from
        // v = 0.
        appendVertex(positions, texCoords, left, top, uL, vT);
        appendVertex(positions, texCoords, left, bottom, uL, vB);
        appendVertex(positions, texCoords, right, top, uR, vT);
        appendVertex(positions, texCoords, right, bottom, uR, vB);
        appendVertex(positions, texCoords, right, top, uR, vT);
        appendVertex(positions, texCoords, left, bottom, uL, vB);
        left = right;
    }
}

void CTextRenderer::appendPanels(const CDebugInfo& info, std::vector<float>& positions)
{
    const int logTop = info.getMaxLines() * lineHeight;
    appendPair(positions, 0, 0);
    appendPair(positions, ScreenWidth, logTop);
    appendPair(positions, 0, logTop);
    appendPair(positions, 0, 0);
    appendPair(positions, ScreenWidth, 0);
    appendPair(positions, ScreenWidth, logTop);

    // The box hangs from the top edge and grows downwards: 5 values put its bottom at 600 - 60 =
    // 540. Without values both edges are at 600 and the triangles cover nothing.
    const int valueBottom = ScreenHeight - static_cast<int>(info.getValueCount()) * lineHeight;
    appendPair(positions, ValueBoxLeft, ScreenHeight);
    appendPair(positions, ValueBoxLeft, valueBottom);
    appendPair(positions, ScreenWidth, ScreenHeight);
    appendPair(positions, ScreenWidth, ScreenHeight);
    appendPair(positions, ValueBoxLeft, valueBottom);
    appendPair(positions, ScreenWidth, valueBottom);
}

void CTextRenderer::appendInfoTexts(const CDebugInfo& info, std::vector<float>& positions,
                                    std::vector<float>& texCoords)
{
    // Must match the band height in appendPanels. Since y is a row's bottom edge, it is lowered
    // before each row: with 10 lines at most, the first covers 108 to 120.
    const int logTop = info.getMaxLines() * lineHeight;
    int y = logTop;
    for (const std::string& line : info.getLines())
    {
        y -= lineHeight;
        appendText(line, 0, y, lineHeight, positions, texCoords);
    }
    y = ScreenHeight;
    for (const auto& [key, value] : info.getValues())
    {
        y -= lineHeight;
        appendText(key, ValueBoxLeft, y, lineHeight, positions, texCoords);
        appendText(value, ValueColumn, y, lineHeight, positions, texCoords);
    }
}

// With depth testing off, the draw order alone puts the text above the panels. Blending is
// switched on once, either before the panels or between the two passes.
void CTextRenderer::draw(const CDebugInfo& info, bool blendPanels)
{
    m_vertexArray->bind();
    if (blendPanels)
    {
        enableTextBlending();
    }
    glDisable(GL_DEPTH_TEST);

    drawPanels(info);
    if (!blendPanels)
    {
        enableTextBlending();
    }
    drawTexts(info);

    // Sets fixed values and does not restore what the caller had, so a caller that needs other
    // state must set it again.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    CVertexArray::unbind();
}

void CTextRenderer::drawPanels(const CDebugInfo& info)
{
    if (m_overlayProgram == nullptr)
    {
        return;
    }
    m_panelPositions.clear();
    appendPanels(info, m_panelPositions);
    m_panelBuffer->setData(m_panelPositions);

    m_overlayProgram->use();
    m_overlayProgram->setUniform(UniformColor, glm::vec4(0.0f, 0.0f, 0.0f, PanelAlpha));
    enableAttribute(PositionAttribute, *m_panelBuffer);
    // Two floats make a vertex: the 24 floats of the two panels give 12 vertices, or four
    // triangles.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_panelPositions.size() / 2));
    glDisableVertexAttribArray(PositionAttribute);
    CVertexBuffer::unbind();
}

void CTextRenderer::drawTexts(const CDebugInfo& info)
{
    if (m_textProgram == nullptr || m_fontTexture == nullptr)
    {
        return;
    }
    m_glyphPositions.clear();
    m_glyphTexCoords.clear();
    appendInfoTexts(info, m_glyphPositions, m_glyphTexCoords);
    // No lines and no values, or only empty strings, leave nothing to upload or draw.
    if (m_glyphPositions.empty())
    {
        return;
    }
    m_glyphPositionBuffer->setData(m_glyphPositions);
    m_glyphTexCoordBuffer->setData(m_glyphTexCoords);

    m_textProgram->use();
    // No sampler uniform is set here; a sampler reads unit 0 unless told otherwise.
    m_fontTexture->bind(0);
    enableAttribute(PositionAttribute, *m_glyphPositionBuffer);
    enableAttribute(TexCoordAttribute, *m_glyphTexCoordBuffer);
    // Six vertices per glyph: a text of two bytes gives 24 position floats, so 12 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_glyphPositions.size() / 2));
    glDisableVertexAttribArray(PositionAttribute);
    glDisableVertexAttribArray(TexCoordAttribute);
    CVertexBuffer::unbind();
}
