/*
 * Replaces the fragment work of the running engine by redirecting its GL function pointers.
 * install() hooks the uniform setters and glUseProgram; from then on useProgramProbe() binds a
 * twin program, built on first use by twinOf() and buildTwin(), in place of the requested one. The
 * uniform wrappers reach the installed object through the static s_active and ask translate()
 * where a value belongs. remove() puts the pointers and the real program back. All of it needs the
 * engine's GL context to be current.
 */
#include "tools/bench/CTrivialShading.h"

#include "tools/bench/GlEntryHook.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace halvorn
{

namespace
{
// Two outputs cover the G-buffer; the other targets ignore the second.
constexpr const char* TrivialFragmentSource = "#version 430 core\n"
                                              "layout(location = 0) out vec4 first;\n"
                                              "layout(location = 1) out vec4 second;\n"
                                              "void main()\n"
                                              "{\n"
                                              "    first = vec4(0.25);\n"
                                              "    second = vec4(0.25);\n"
                                              "}\n";

GLuint compileTrivialFragment()
{
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &TrivialFragmentSource, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // Returns 0, which is no valid shader name, so install() can test for failure and try again on
    // a later call.
    if (compiled != GL_TRUE)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint vertexStageOf(GLuint program)
{
    GLuint shaders[8] = {};
    GLsizei count = 0;
    // This works only while the engine's shaders are still attached to the linked program. If they
    // were detached the count is 0, and the program gets no twin.
    glGetAttachedShaders(program, 8, &count, shaders);
    for (GLsizei i = 0; i < count; ++i)
    {
        GLint type = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if (type == GL_VERTEX_SHADER)
            return shaders[i];
    }
    return 0;
}

// Gives the twin the value the real program holds for one uniform.
void copyUniform(GLuint from, GLint fromLocation, GLuint to, GLint toLocation, GLenum type)
{
    // Sixteen floats hold the largest case, the 4x4 matrix; the vectors use only the front of the
    // array.
    float values[16] = {};
    GLint integer = 0;
    switch (type)
    {
    case GL_FLOAT:
        glGetUniformfv(from, fromLocation, values);
        glProgramUniform1fv(to, toLocation, 1, values);
        break;
    case GL_FLOAT_VEC2:
        glGetUniformfv(from, fromLocation, values);
        glProgramUniform2fv(to, toLocation, 1, values);
        break;
    case GL_FLOAT_VEC3:
        glGetUniformfv(from, fromLocation, values);
        glProgramUniform3fv(to, toLocation, 1, values);
        break;
    case GL_FLOAT_VEC4:
        glGetUniformfv(from, fromLocation, values);
        glProgramUniform4fv(to, toLocation, 1, values);
        break;
    case GL_FLOAT_MAT4:
        glGetUniformfv(from, fromLocation, values);
        // GL returns matrices column by column and takes them the same way, so no transpose is
        // asked for.
        glProgramUniformMatrix4fv(to, toLocation, 1, GL_FALSE, values);
        break;
    case GL_INT:
    case GL_BOOL:
        glGetUniformiv(from, fromLocation, &integer);
        // This setter may itself be hooked by now. The wrapper then looks for the twin's own name
        // in m_twins, does not find it and passes the call on unchanged.
        glProgramUniform1i(to, toLocation, integer);
        break;
    default:
        break;
    }
}
} // namespace

// Redirects one glUniform* entry point (location first) to the twin's location.
template <auto& Entry, typename Function = std::remove_reference_t<decltype(Entry)>> struct TwinUniformEntry;

// Matching on the pointer type recovers the argument list, so one template serves setters of
// different signatures. Each entry point gets its own instantiation and with it its own s_real.
template <auto& Entry, typename... Args> struct TwinUniformEntry<Entry, void (*)(GLint, Args...)>
{
    using Function = void (*)(GLint, Args...);
    static inline Function s_real = nullptr;

    static void call(GLint location, Args... args)
    {
        // With no active object the call goes through as it came, which covers the moment in
        // install() between hooking the setters and setting s_active.
        const GLint twin =
            CTrivialShading::s_active != nullptr ? CTrivialShading::s_active->translate(location) : location;
        // A negative location means the twin has no such uniform, so the value is dropped.
        if (twin >= 0)
            s_real(twin, args...);
    }
    static bool install(const char* name)
    {
        // Looked up once and kept, so a later install after a remove reuses it.
        if (s_real == nullptr)
            s_real = realGlEntry<Function>(name);
        if (s_real == nullptr)
            return false;
        Entry = &call;
        return true;
    }
    static void remove()
    {
        // An entry that was never resolved was never swapped either, so remove() can also run over
        // a list that was only partly installed.
        if (s_real != nullptr)
            Entry = s_real;
    }
};

// The same for one glProgramUniform* entry point (program and location first): a value
// set on a program that has a twin goes to the twin; a program without one yet keeps it,
// and its twin copies it when it is made.
template <auto& Entry, typename Function = std::remove_reference_t<decltype(Entry)>>
struct TwinProgramUniformEntry;

template <auto& Entry, typename... Args>
struct TwinProgramUniformEntry<Entry, void (*)(GLuint, GLint, Args...)>
{
    using Function = void (*)(GLuint, GLint, Args...);
    static inline Function s_real = nullptr;

    static void call(GLuint program, GLint location, Args... args)
    {
        // translate() may replace this with the twin's program name, so the location and the
        // program always change together.
        GLuint target = program;
        const GLint twin = CTrivialShading::s_active != nullptr
                               ? CTrivialShading::s_active->translate(program, location, target)
                               : location;
        if (twin >= 0)
            s_real(target, twin, args...);
    }
    static bool install(const char* name)
    {
        if (s_real == nullptr)
            s_real = realGlEntry<Function>(name);
        if (s_real == nullptr)
            return false;
        Entry = &call;
        return true;
    }
    static void remove()
    {
        if (s_real != nullptr)
            Entry = s_real;
    }
};

namespace
{
// The uniform setters the engine's CShaderProgram calls; one list for both directions.
template <typename Visitor> bool forEachUniformEntry(Visitor&& visit)
{
// The name is used only with # and ##, which keeps the preprocessor from expanding epoxy's own
// macro of that name first. The list is joined by &&, so it stops at the first visitor that
// returns false; a visitor that must reach every entry has to return true.
#define HALVORN_TWIN_ENTRY(name) visit(TwinUniformEntry<epoxy_##name>{}, #name)
#define HALVORN_TWIN_PROGRAM_ENTRY(name) visit(TwinProgramUniformEntry<epoxy_##name>{}, #name)
    return HALVORN_TWIN_ENTRY(glUniformMatrix4fv) && HALVORN_TWIN_ENTRY(glUniform1i) &&
           HALVORN_TWIN_ENTRY(glUniform1f) && HALVORN_TWIN_ENTRY(glUniform2f) &&
           HALVORN_TWIN_ENTRY(glUniform3f) && HALVORN_TWIN_ENTRY(glUniform4f) &&
           HALVORN_TWIN_PROGRAM_ENTRY(glProgramUniformMatrix4fv) &&
           HALVORN_TWIN_PROGRAM_ENTRY(glProgramUniform1i) && HALVORN_TWIN_PROGRAM_ENTRY(glProgramUniform1f) &&
           HALVORN_TWIN_PROGRAM_ENTRY(glProgramUniform2f) && HALVORN_TWIN_PROGRAM_ENTRY(glProgramUniform3f) &&
           HALVORN_TWIN_PROGRAM_ENTRY(glProgramUniform4f);
#undef HALVORN_TWIN_PROGRAM_ENTRY
#undef HALVORN_TWIN_ENTRY
}
} // namespace

CTrivialShading::~CTrivialShading()
{
    // Unhooks first, so that the engine's program is current again and no wrapper can reach the
    // twins deleted next.
    remove();
    for (const auto& [program, twin] : m_twins)
        if (twin.program != 0)
            glDeleteProgram(twin.program);
    if (m_fragment != 0)
        glDeleteShader(m_fragment);
}

bool CTrivialShading::install()
{
    if (m_installed)
        return true;
    if (m_fragment == 0)
        m_fragment = compileTrivialFragment();
    m_useProgram = realGlEntry<PFNGLUSEPROGRAMPROC>("glUseProgram");
    if (m_fragment == 0 || m_useProgram == nullptr)
        return false;
    const bool hooked =
        forEachUniformEntry([](auto entry, const char* name) { return decltype(entry)::install(name); });
    // Some setters may already be swapped when one fails, so the whole list is restored before
    // giving up.
    if (!hooked)
    {
        forEachUniformEntry(
            [](auto entry, const char*)
            {
                decltype(entry)::remove();
                return true;
            });
        return false;
    }
    // Read while glUseProgram is still unhooked, so this is the engine's own program and not a
    // twin.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Must be set before useProgramProbe() can run, since that function uses it without a null
    // check.
    s_active = this;
    epoxy_glUseProgram = &useProgramProbe;
    m_installed = true;
    // Swaps the program that is already current; otherwise draws before the engine's next
    // glUseProgram would keep their full shaders.
    useProgramProbe(static_cast<GLuint>(current));
    return true;
}

void CTrivialShading::remove()
{
    if (!m_installed)
        return;
    epoxy_glUseProgram = m_useProgram;
    forEachUniformEntry(
        [](auto entry, const char*)
        {
            decltype(entry)::remove();
            return true;
        });
    // Goes through the saved real entry with the program the engine last asked for.
    m_useProgram(m_current);
    m_installed = false;
    m_currentTwin = nullptr;
    if (s_active == this)
        s_active = nullptr;
}

void CTrivialShading::useProgramProbe(GLuint program)
{
    CTrivialShading* self = s_active;
    // Keeps the engine's choice, not the twin, because remove() has to bind it again.
    self->m_current = program;
    self->m_currentTwin = program != 0 ? self->twinOf(program) : nullptr;
    // Calls the saved entry, as the epoxy pointer now leads back to this function. Program 0 and
    // programs without a twin are bound as they are.
    self->m_useProgram(self->m_currentTwin != nullptr ? self->m_currentTwin->program : program);
}

const CTrivialShading::Twin* CTrivialShading::twinOf(GLuint program)
{
    const auto found = m_twins.find(program);
    // A failed build stays in the map with program 0, so it is neither retried nor reported again
    // on each bind.
    if (found != m_twins.end())
        return found->second.program != 0 ? &found->second : nullptr;
    // References to unordered_map elements survive rehashing, so m_currentTwin stays valid while
    // later programs add their twins.
    Twin& twin = m_twins[program];
    if (!buildTwin(program, twin))
    {
        std::fprintf(stderr, "halvorn_bench: program %u keeps its own shaders in the floor run\n", program);
        return nullptr;
    }
    return &twin;
}

bool CTrivialShading::buildTwin(GLuint program, Twin& twin)
{
    const GLuint vertex = vertexStageOf(program);
    if (vertex == 0)
        return false;
    const GLuint linked = glCreateProgram();
    // The same compiled vertex shader object is linked again, so the vertex work is that of the
    // real program. Detaching after the link does not affect the linked result.
    glAttachShader(linked, vertex);
    glAttachShader(linked, m_fragment);
    glLinkProgram(linked);
    glDetachShader(linked, vertex);
    glDetachShader(linked, m_fragment);
    GLint status = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        glDeleteProgram(linked);
        return false;
    }
    // Set only once linking has succeeded, because a nonzero program is what marks a usable twin
    // elsewhere.
    twin.program = linked;

    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::vector<char> name(256);
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size,
                           &type, name.data());
        const std::string uniform(name.data(), static_cast<std::size_t>(length));
        const GLint from = glGetUniformLocation(program, uniform.c_str());
        const GLint to = glGetUniformLocation(linked, uniform.c_str());
        // Members of uniform blocks have no location in the real program, and uniforms used only
        // by its fragment stage have none in the twin.
        if (from < 0 || to < 0)
            continue;
        // The linker may number the twin's uniforms differently. If a name sits at 5 in the real
        // program and at 2 here, a later call for location 5 is sent to 2.
        twin.locations[from] = to;
        copyUniform(program, from, linked, to, type);
    }
    return true;
}

GLint CTrivialShading::translate(GLint location) const
{
    if (m_currentTwin == nullptr)
        return location;
    const auto found = m_currentTwin->locations.find(location);
    // The -1 tells the wrapper to drop the value; passing the old location on could overwrite an
    // unrelated uniform of the twin.
    return found != m_currentTwin->locations.end() ? found->second : -1;
}

GLint CTrivialShading::translate(GLuint program, GLint location, GLuint& target) const
{
    target = program;
    const auto twin = m_twins.find(program);
    // Covers both a program not bound yet and one whose build failed: each keeps receiving its own
    // values.
    if (twin == m_twins.end() || twin->second.program == 0)
        return location;
    target = twin->second.program;
    const auto found = twin->second.locations.find(location);
    return found != twin->second.locations.end() ? found->second : -1;
}

} // namespace halvorn
