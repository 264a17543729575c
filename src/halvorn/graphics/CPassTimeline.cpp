#include "halvorn/graphics/CPassTimeline.h"

#include <algorithm>

namespace halvorn
{

CPassTimeline::CPassTimeline(ProgramNamer namer) : m_namer(std::move(namer))
{
    m_spans.reserve(64);
}

const char* CPassTimeline::passName(EDeferredPass pass)
{
    switch (pass)
    {
    case EDeferredPass::Geometry:
        return "geometry";
    case EDeferredPass::ShadowMap:
        return "shadow map";
    case EDeferredPass::ShadowCube:
        return "shadow cubes";
    case EDeferredPass::PointLight:
        return "point lights";
    case EDeferredPass::DirectionalLight:
        return "directional lights";
    case EDeferredPass::Illumination:
        return "illumination";
    case EDeferredPass::PostProcess:
        return "post-processing";
    case EDeferredPass::Display:
        return "display";
    default:
        return "other";
    }
}

void CPassTimeline::startFrame()
{
    if (!m_spans.empty())
    {
        FramePassTimes frame;
        for (const Span& span : m_spans)
        {
            if (span.begin < 0 || span.end < 0)
            {
                continue;
            }
            const std::uint64_t from = m_marks.read(span.begin);
            const std::uint64_t to = m_marks.read(span.end);
            const double milliseconds = to > from ? static_cast<double>(to - from) * 1e-6 : 0.0;
            auto found = std::find_if(frame.begin(), frame.end(),
                                      [&](const PassTime& time) { return time.name == span.name; });
            if (found == frame.end())
            {
                frame.push_back({span.name, milliseconds});
            }
            else
            {
                found->milliseconds += milliseconds;
            }
        }
        m_history.push_back(std::move(frame));
        if (m_history.size() > KeptFrames)
        {
            m_history.pop_front();
        }
    }
    m_spans.clear();
    m_marks.clear();
    m_open = false;
}

void CPassTimeline::forget()
{
    m_spans.clear();
    m_marks.clear();
    m_open = false;
}

void CPassTimeline::begin(std::string name)
{
    // Passes never nest; a begin without an end closes the open one first.
    if (m_open)
    {
        end();
    }
    Span span;
    span.name = std::move(name);
    span.begin = m_marks.mark();
    m_spans.push_back(std::move(span));
    m_open = true;
}

void CPassTimeline::end()
{
    if (m_open && !m_spans.empty())
    {
        m_spans.back().end = m_marks.mark();
    }
    m_open = false;
}

void CPassTimeline::onPassBegin(EDeferredPass pass)
{
    // The post chain's own passes are timed one by one instead of as a whole.
    if (pass != EDeferredPass::PostProcess)
    {
        begin(passName(pass));
    }
}

void CPassTimeline::onPassEnd(EDeferredPass pass)
{
    if (pass != EDeferredPass::PostProcess)
    {
        end();
    }
}

void CPassTimeline::onPostPassBegin(ResourceId program)
{
    // The display's copy is part of the display pass, already open.
    if (!m_open)
    {
        begin(programName(program));
    }
}

void CPassTimeline::onPostPassEnd(ResourceId /*program*/, const CTexture* output)
{
    if (output != nullptr)
    {
        end();
    }
}

const std::string& CPassTimeline::programName(ResourceId program)
{
    auto found = m_programNames.find(program);
    if (found == m_programNames.end())
    {
        found = m_programNames.emplace(program, m_namer ? m_namer(program) : std::to_string(program)).first;
    }
    return found->second;
}

FramePassTimes CPassTimeline::averageOfLast(std::size_t frames) const
{
    if (m_history.empty())
    {
        return {};
    }
    FramePassTimes mean = m_history.back();
    const std::size_t count = std::min(frames, m_history.size());
    for (PassTime& pass : mean)
    {
        double sum = 0.0;
        std::size_t seen = 0;
        for (std::size_t i = m_history.size() - count; i < m_history.size(); ++i)
        {
            for (const PassTime& time : m_history[i])
            {
                if (time.name == pass.name)
                {
                    sum += time.milliseconds;
                    ++seen;
                }
            }
        }
        pass.milliseconds = seen > 0 ? sum / static_cast<double>(seen) : 0.0;
    }
    return mean;
}

} // namespace halvorn
