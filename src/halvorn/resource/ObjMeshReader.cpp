/*
 * Turns OBJ text into one indexed triangle mesh. CObjParser first fills an ObjData with the raw
 * elements and faces, line by line, and its checkIndices must pass before anything is looked up by
 * index. flatten then cuts the faces into triangles, computes the missing normals and merges equal
 * corners into shared vertices. The result is built in a local mesh and moved to the caller at the
 * very end, so a failed read leaves the caller's mesh untouched.
 */
#include "halvorn/resource/ObjMeshReader.h"

#include "halvorn/base/FileReading.h"
#include "halvorn/base/Log.h"
#include "halvorn/base/TextEncoding.h"
#include "halvorn/resource/MeshResource.h"
#include "halvorn/resource/PolygonTriangulation.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

// The reader takes what exporters write: v, vt, vn and f (faces of any size, indices
// counted from 1 or, negative, back from the last element read so far), g and o (every
// group and object joins the one mesh), s (smoothing groups), l and p (dropped with one
// warning), and ignores the rest (materials, free-form geometry, skin weights). It
// refuses numbers that are not finite or beyond a float's range and indices that name
// nothing, with the line they stand on.
//
// Normals a face corner does not give are computed from the faces around its position,
// each weighted by its area: within its smoothing group where the file has "s" lines
// ("s off" or "s 0" is flat), otherwise across every face that meets it at less than
// ObjCreaseAngleDegrees, so that a sphere is smooth and a cube keeps its edges.

namespace halvorn
{

namespace
{
// Marks a uv or normal that a corner does not give. index refuses positive values from 4294967295
// up, so the largest it stores for them is 4294967293 and the marker stays free.
constexpr std::uint32_t NoIndex = std::numeric_limits<std::uint32_t>::max();

// Indices count elements from 0, not floats: position 2 starts at float 6 of ObjData::positions.
struct Corner
{
    std::uint32_t position;
    std::uint32_t uv;
    std::uint32_t normal;
};

// A run of count corners from first on in ObjData::corners, so that faces of any size share one
// array.
struct Face
{
    std::size_t first;
    std::size_t count;
    std::uint32_t smoothingGroup;
    // Kept so that checkIndices can name the line after the parse has moved on.
    std::size_t line;
};

// Elements lie packed, three floats per position and normal and two per uv, so an array's size
// divided by that gives the element count. Each append must therefore add whole elements.
struct ObjData
{
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<float> normals;
    std::vector<Corner> corners;
    std::vector<Face> faces;
    bool smoothingGroupsGiven = false;
    std::size_t linesAndPoints = 0;
};

// The carriage return is among the blanks, so lines ending in CR LF need no other handling. The
// line feed is not, because parse has already cut the text there.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Splits a line into its words.
void splitWords(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && isBlank(line[i]))
        {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
        {
            ++i;
        }
        if (i > start)
        {
            words.push_back(line.substr(start, i - start));
        }
    }
}

// Cuts a long word to its first 40 bytes so that a broken file cannot flood the log.
std::string quoted(std::string_view word)
{
    constexpr std::size_t Longest = 40;
    return "\"" + std::string(word.substr(0, Longest)) + (word.size() > Longest ? "...\"" : "\"");
}

// Keeps references to the name and the data, so both must outlive the parser.
class CObjParser
{
public:
    CObjParser(const std::string& name, ObjData& data) : m_name(name), m_data(data) {}

    bool parse(std::string_view text);
    // Checks indices that point forward, once every element is known.
    bool checkIndices();

private:
    // Lines count from 1, so 0 can stand for the current line. It returns false so that a caller
    // can log and leave in one statement.
    bool fail(const std::string& reason, std::size_t line = 0)
    {
        logLoadFailure(m_name, "line " + std::to_string(line == 0 ? m_line : line) + ": " + reason);
        return false;
    }
    bool parseLine(std::string_view line);
    bool numbers(const char* what, std::size_t least, std::size_t keep, std::vector<float>& out);
    bool number(std::string_view word, float& out);
    bool face();
    bool corner(std::string_view word, Corner& out);
    bool index(std::string_view word, std::size_t count, const char* what, std::uint32_t& out);
    bool smoothing();

    const std::string& m_name;
    ObjData& m_data;
    std::size_t m_line = 0;
    // Stays in force for the faces that follow until the next "s" line changes it.
    std::uint32_t m_group = 0;
    // Views into the line being parsed, so they are valid only while parseLine runs. A member, so
    // that its memory is reused from line to line.
    std::vector<std::string_view> m_words;
};

// Stops at the first bad line. Lines are passed on as views into the text; only continued lines
// are copied, into joined.
bool CObjParser::parse(std::string_view text)
{
    std::string joined;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        ++m_line;
        const std::size_t firstLine = m_line;
        // Steps over the line feed. A last line without one gives the text's size plus 1, which
        // also ends the loop.
        start = end + 1;
        // A backslash at the end of a line continues it on the next.
        std::string_view trimmed = line;
        while (!trimmed.empty() && isBlank(trimmed.back()))
        {
            trimmed.remove_suffix(1);
        }
        if (!trimmed.empty() && trimmed.back() == '\\')
        {
            joined.clear();
            while (!trimmed.empty() && trimmed.back() == '\\')
            {
                // The space keeps the words on both sides of the break apart: "f 1 2\" followed by
                // "3 4" becomes "f 1 2 3 4".
                joined.append(trimmed.substr(0, trimmed.size() - 1)).push_back(' ');
                // A backslash on the last line has nothing to join, so what was gathered is parsed
                // as it stands.
                if (start >= text.size())
                {
                    break;
                }
                end = text.find('\n', start);
                end = end == std::string_view::npos ? text.size() : end;
                trimmed = text.substr(start, end - start);
                ++m_line;
                start = end + 1;
                while (!trimmed.empty() && isBlank(trimmed.back()))
                {
                    trimmed.remove_suffix(1);
                }
                if (trimmed.empty() || trimmed.back() != '\\')
                {
                    joined.append(trimmed);
                    break;
                }
            }
            const std::size_t lastLine = m_line;
            // Messages and faces name the first of the joined lines; afterwards the count goes on
            // from the last one.
            m_line = firstLine;
            if (!parseLine(joined))
            {
                return false;
            }
            m_line = lastLine;
            continue;
        }
        if (!parseLine(line))
        {
            return false;
        }
    }
    return true;
}

bool CObjParser::parseLine(std::string_view line)
{
    // Cut after the lines were joined, so a comment that ends in a backslash takes the next line
    // with it.
    const std::size_t comment = line.find('#');
    if (comment != std::string_view::npos)
    {
        line = line.substr(0, comment);
    }
    splitWords(line, m_words);
    if (m_words.empty())
    {
        return true;
    }
    const std::string_view keyword = m_words[0];
    if (keyword == "v")
    {
        // x y z, then an optional weight or vertex colour, which are not used.
        return numbers("a vertex", 3, 3, m_data.positions);
    }
    if (keyword == "vt")
    {
        // One number is enough: "vt 0.5" is stored as (0.5, 0). A third is checked but dropped.
        return numbers("a texture coordinate", 1, 2, m_data.uvs);
    }
    if (keyword == "vn")
    {
        return numbers("a normal", 3, 3, m_data.normals);
    }
    if (keyword == "f")
    {
        return face();
    }
    if (keyword == "s")
    {
        return smoothing();
    }
    if (keyword == "l" || keyword == "p")
    {
        ++m_data.linesAndPoints;
    }
    // g, o, usemtl, mtllib, vp, vw, free-form curves and surfaces: nothing the mesh uses.
    return true;
}

bool CObjParser::number(std::string_view word, float& out)
{
    std::string_view digits = word;
    // from_chars takes a leading minus but no plus, so the plus is removed first.
    if (!digits.empty() && digits.front() == '+')
    {
        digits.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole word must be used up, so "1.5x" is refused. An out-of-range result is let through
    // here and sorted out next.
    if (end != digits.data() + digits.size() || digits.empty() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
    {
        return fail(quoted(word) + " is not a number");
    }
    if (error == std::errc::result_out_of_range)
    {
        // Too small to tell from zero is zero; too large is refused below.
        const std::size_t exponent = digits.find_first_of("eE");
        // from_chars reports 1e-400 and 1e400 with the same error and leaves value unchanged, so
        // the exponent's sign decides: the first becomes 0, the second infinity.
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < digits.size() &&
                          digits[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // Also catches "nan" and "inf", which from_chars accepts, and values such as 1e39 that fit a
    // double but not a float.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    {
        return fail(quoted(word) + " is not a finite number within a float's range (at most about 3.4e38)");
    }
    out = static_cast<float>(value);
    return true;
}

// Checks every number on the line but stores the first keep of them, with 0 for those not given.
// Exactly keep floats are added each time, which holds the packed arrays in step. keep may be at
// most 3, the size of values.
bool CObjParser::numbers(const char* what, std::size_t least, std::size_t keep, std::vector<float>& out)
{
    const std::size_t given = m_words.size() - 1;
    if (given < least)
    {
        return fail(std::string(what) + " needs " + std::to_string(least) + " number" + (least > 1 ? "s" : "") +
                    ", the line has " + std::to_string(given));
    }
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < given; ++i)
    {
        float value = 0.0f;
        if (!number(m_words[i + 1], value))
        {
            return false;
        }
        if (i < keep)
        {
            values[i] = value;
        }
    }
    out.insert(out.end(), values, values + keep);
    return true;
}

bool CObjParser::smoothing()
{
    // Set for "s off" too. One "s" line anywhere switches the whole file from the crease angle to
    // groups, so faces before it, which have group 0, become flat.
    m_data.smoothingGroupsGiven = true;
    if (m_words.size() < 2 || m_words[1] == "off")
    {
        m_group = 0;
        return true;
    }
    std::uint32_t group = 0;
    const std::string_view word = m_words[1];
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), group);
    if (error != std::errc() || end != word.data() + word.size())
    {
        return fail("a smoothing group is a whole number or \"off\", not " + quoted(word));
    }
    m_group = group;
    return true;
}

// Turns an index of the file into one counted from 0: with 10 elements read so far, "3" gives 2
// and "-1" gives 9. Backward indices are settled here because they depend on how many elements
// stand before this line; a forward one may still be too large and waits for checkIndices.
bool CObjParser::index(std::string_view word, std::size_t count, const char* what, std::uint32_t& out)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The word is a whole number too long even for 64 bits, so it gets the message for a missing
    // element, not the one for a malformed index.
    if (error == std::errc::result_out_of_range)
    {
        return fail("index " + quoted(word) + " names a " + what + " that does not exist (the file has " +
                    std::to_string(count) + " so far)");
    }
    if (error != std::errc() || end != word.data() + word.size())
    {
        return fail(quoted(word) + " is not a " + what + " index");
    }
    if (value == 0)
    {
        return fail(std::string(what) + " index 0: indices count from 1 (or back from -1)");
    }
    // Adding 1 before negating avoids overflow for the smallest 64-bit value. With 4 elements, -4
    // turns into 3 and passes, while -5 turns into 4 and is refused.
    if (value < 0)
    {
        // Counted back from the last element read so far.
        if (static_cast<std::uint64_t>(-(value + 1)) >= count)
        {
            return fail("index " + quoted(word) + " names a " + what + " before the first (the file has " +
                        std::to_string(count) + " so far)");
        }
        out = static_cast<std::uint32_t>(static_cast<std::int64_t>(count) + value);
        return true;
    }
    // A later line may still add it: checked once the file is read. No file of the size a
    // mesh may have holds this many.
    if (value >= static_cast<std::int64_t>(NoIndex))
    {
        return fail("index " + quoted(word) + " names a " + what + " that does not exist");
    }
    out = static_cast<std::uint32_t>(value - 1);
    return true;
}

bool CObjParser::corner(std::string_view word, Corner& out)
{
    // position, position/uv, position//normal or position/uv/normal
    const std::size_t slash = word.find('/');
    const std::string_view position = word.substr(0, slash);
    std::string_view uv, normal;
    // Without a slash the position is the whole word, since substr stops at the end of the text.
    // "1/" passes as a corner without uv, but "1//" is refused because a second slash promises a
    // normal.
    if (slash != std::string_view::npos)
    {
        const std::string_view rest = word.substr(slash + 1);
        const std::size_t second = rest.find('/');
        uv = rest.substr(0, second);
        if (second != std::string_view::npos)
        {
            normal = rest.substr(second + 1);
            if (normal.empty() || normal.find('/') != std::string_view::npos)
            {
                return fail("face corner " + quoted(word) + " is not of the form v, v/vt, v//vn or v/vt/vn");
            }
        }
    }
    out = {NoIndex, NoIndex, NoIndex};
    // Evaluated left to right and stopped at the first failure, so only one message is logged. The
    // position is required, and index refuses an empty one; an empty uv or normal keeps NoIndex.
    return index(position, m_data.positions.size() / 3, "vertex", out.position) &&
           (uv.empty() || index(uv, m_data.uvs.size() / 2, "texture coordinate", out.uv)) &&
           (normal.empty() || index(normal, m_data.normals.size() / 3, "normal", out.normal));
}

bool CObjParser::face()
{
    const std::size_t count = m_words.size() - 1;
    if (count < 3)
    {
        return fail("a face needs three corners or more, the line has " + std::to_string(count));
    }
    // Corners go straight into the shared array. If a later one is bad, those already added belong
    // to no face, but the parse fails then and nothing reads them.
    const std::size_t first = m_data.corners.size();
    for (std::size_t i = 1; i < m_words.size(); ++i)
    {
        Corner c;
        if (!corner(m_words[i], c))
        {
            return false;
        }
        m_data.corners.push_back(c);
    }
    m_data.faces.push_back({first, count, m_group, m_line});
    return true;
}

// triangulateFaces and flatten look up elements without a check of their own and rely on this
// having passed.
bool CObjParser::checkIndices()
{
    const std::size_t positions = m_data.positions.size() / 3;
    const std::size_t uvs = m_data.uvs.size() / 2;
    const std::size_t normals = m_data.normals.size() / 3;
    for (const Face& face : m_data.faces)
    {
        for (std::size_t i = face.first; i < face.first + face.count; ++i)
        {
            const Corner& c = m_data.corners[i];
            const struct
            {
                const char* what;
                std::uint32_t index;
                std::size_t count;
            } parts[] = {{"vertex", c.position, positions}, {"texture coordinate", c.uv, uvs},
                         {"normal", c.normal, normals}};
            for (const auto& part : parts)
            {
                // NoIndex can occur only for a uv or a normal here, since corner never accepts a
                // face corner without a position.
                if (part.index != NoIndex && part.index >= part.count)
                {
                    // Adds 1 to give the index as the file counts it. The face's own line is
                    // passed because m_line stands at the end of the file by now.
                    return fail("face corner " + std::to_string(i - face.first + 1) + " names " + part.what +
                                    " " + std::to_string(std::uint64_t(part.index) + 1) + ", the file has " +
                                    std::to_string(part.count),
                                face.line);
                }
            }
        }
    }
    return true;
}

glm::vec3 positionOf(const ObjData& data, std::uint32_t index)
{
    const float* p = &data.positions[std::size_t(index) * 3];
    return {p[0], p[1], p[2]};
}

// Per face: its corners' triangles (corner numbers into data.corners) and its normal
// (Newell's, as long as twice its area).
void triangulateFaces(const ObjData& data, std::vector<std::size_t>& triangles, std::vector<glm::vec3>& faceNormals)
{
    std::vector<glm::vec3> outline;
    std::vector<std::uint32_t> cut;
    faceNormals.reserve(data.faces.size());
    for (const Face& face : data.faces)
    {
        outline.clear();
        for (std::size_t i = face.first; i < face.first + face.count; ++i)
        {
            outline.push_back(positionOf(data, data.corners[i].position));
        }
        // One entry per face, even if the face yields no triangles, so that faceNormals[f] belongs
        // to data.faces[f].
        faceNormals.push_back(polygonNormal(outline));
        cut.clear();
        triangulatePolygon(outline, cut);
        for (const std::uint32_t corner : cut)
        {
            // The cut counts within this face's outline, so first is added: corner 2 of a face
            // starting at 10 becomes 12. Corner numbers are kept, not positions, because flatten
            // also needs each corner's uv and normal.
            triangles.push_back(face.first + corner);
        }
    }
}

// The fallback is used for a length that is zero, infinite or not a number, so the division cannot
// put such values into a normal.
glm::vec3 unitOr(const glm::vec3& v, const glm::vec3& fallback)
{
    const float length = glm::length(v);
    return length > 0.0f && std::isfinite(length) ? v / length : fallback;
}

// The normal of every corner that has none in the file (others are left alone).
std::vector<glm::vec3> computeNormals(const ObjData& data, const std::vector<glm::vec3>& faceNormals)
{
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // One entry per corner. Corners with a normal in the file keep zero here, and flatten does not
    // read those entries.
    std::vector<glm::vec3> normals(data.corners.size(), glm::vec3(0.0f));
    // Corners without a normal, by position: (position, face) pairs sorted by position.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byPosition;
    for (std::uint32_t f = 0; f < data.faces.size(); ++f)
    {
        const Face& face = data.faces[f];
        for (std::size_t i = face.first; i < face.first + face.count; ++i)
        {
            if (data.corners[i].normal == NoIndex)
            {
                byPosition.emplace_back(data.corners[i].position, f);
            }
        }
    }
    // Sorting puts the faces around one position next to each other and is what the binary search
    // at the end relies on.
    std::sort(byPosition.begin(), byPosition.end());
    // A face that names the same position twice would otherwise add its area there twice.
    byPosition.erase(std::unique(byPosition.begin(), byPosition.end()), byPosition.end());
    // Per (position, face) pair: the smoothed normal.
    std::vector<glm::vec3> smoothed(byPosition.size());
    // A dot product of two unit vectors is the cosine of their angle, so a dot at or above this
    // value means an angle no wider than the crease.
    const float cosCrease = std::cos(glm::radians(ObjCreaseAngleDegrees));
    struct Cluster
    {
        std::uint32_t key; // smoothing group, or the face whose normal stands for the cluster
        // Fixed by the cluster's first face; later members do not shift it.
        glm::vec3 direction;
        // Grows with each member and becomes the shared normal once scaled to length 1.
        glm::vec3 sum;
    };
    std::vector<Cluster> clusters;
    std::vector<std::size_t> memberOf;
    for (std::size_t begin = 0; begin < byPosition.size();)
    {
        std::size_t end = begin;
        while (end < byPosition.size() && byPosition[end].first == byPosition[begin].first)
        {
            ++end;
        }
        // Faces around one position fall into clusters that share a normal: one per
        // smoothing group, or, without groups, faces within the crease angle of the
        // first face of a cluster (so the count of clusters stays small: their first
        // faces are more than the angle apart).
        clusters.clear();
        memberOf.assign(end - begin, 0);
        for (std::size_t k = begin; k < end; ++k)
        {
            const std::uint32_t f = byPosition[k].second;
            const glm::vec3& area = faceNormals[f];
            // Stays zero for a face without area, which the branches below test for.
            const glm::vec3 direction = unitOr(area, glm::vec3(0.0f));
            const std::uint32_t group = data.faces[f].smoothingGroup;
            constexpr std::size_t Flat = std::numeric_limits<std::size_t>::max();
            // The cluster count stands for "not found": it keeps the searches below running and
            // afterwards asks for a new cluster.
            std::size_t found = clusters.size();
            if (data.smoothingGroupsGiven && group == 0)
            {
                // Larger than any cluster number, so the face joins none and the second pass gives
                // it its own normal.
                found = Flat;
            }
            else if (data.smoothingGroupsGiven)
            {
                for (std::size_t c = 0; c < clusters.size() && found == clusters.size(); ++c)
                {
                    // The group alone decides, whatever the angle between the faces.
                    found = clusters[c].key == group ? c : found;
                }
            }
            else if (direction == glm::vec3(0.0f))
            {
                // A face without area takes its neighbours' normal and adds nothing.
                found = 0;
            }
            else
            {
                for (std::size_t c = 0; c < clusters.size() && found == clusters.size(); ++c)
                {
                    // The first cluster that fits wins. Pairs are sorted by face within a
                    // position, so the outcome follows the order of faces in the file. Two faces
                    // in one plane and facing the same way give a dot of about 1 and join.
                    found = glm::dot(clusters[c].direction, direction) >= cosCrease ? c : found;
                }
            }
            if (found == clusters.size())
            {
                clusters.push_back({group, direction, glm::vec3(0.0f)});
            }
            if (found != Flat)
            {
                // Adds the unscaled normal, whose length is twice the face's area, so faces with
                // areas 3 and 1 add lengths 6 and 2 and the larger one counts three times as much.
                clusters[found].sum += area;
            }
            memberOf[k - begin] = found;
        }
        // A second pass, because a cluster's sum is complete only after every face around the
        // position has been placed.
        for (std::size_t k = begin; k < end; ++k)
        {
            const std::uint32_t f = byPosition[k].second;
            const glm::vec3 own = unitOr(faceNormals[f], up);
            const std::size_t cluster = memberOf[k - begin];
            // Faces that point in opposite directions can cancel to a zero sum; each then falls
            // back to its own normal.
            smoothed[k] = cluster < clusters.size() ? unitOr(clusters[cluster].sum, own) : own;
        }
        begin = end;
    }
    for (std::uint32_t f = 0; f < data.faces.size(); ++f)
    {
        const Face& face = data.faces[f];
        for (std::size_t i = face.first; i < face.first + face.count; ++i)
        {
            if (data.corners[i].normal == NoIndex)
            {
                // The pair is sure to be found: the first loop added it under the same condition,
                // and unique removed only repeats.
                const auto at = std::lower_bound(byPosition.begin(), byPosition.end(),
                                                 std::make_pair(data.corners[i].position, f));
                normals[i] = smoothed[std::size_t(at - byPosition.begin())];
            }
        }
    }
    return normals;
}

// Corners that agree in all of these become one vertex. Computed normals are compared as bits so
// that equality and hash agree: 0.0 and -0.0 are equal as floats but have different bits, and here
// they make two vertices.
struct VertexKey
{
    std::uint32_t position;
    std::uint32_t uv;
    std::uint32_t normal;
    // The computed normal's bits, for corners without one in the file.
    std::uint32_t computed[3];
    bool operator==(const VertexKey& other) const
    {
        return position == other.position && uv == other.uv && normal == other.normal &&
               std::memcmp(computed, other.computed, sizeof computed) == 0;
    }
};

struct VertexKeyHash
{
    std::size_t operator()(const VertexKey& key) const
    {
        std::size_t hash = key.position;
        for (const std::uint32_t part : {key.uv, key.normal, key.computed[0], key.computed[1], key.computed[2]})
        {
            // Multiplying before mixing in each part makes the order count: after the first step,
            // position 1 with uv 2 gives 1000001, while position 2 with uv 1 gives 2000007.
            hash = hash * 1000003u ^ part;
        }
        return hash;
    }
};

// Walks the triangles' corners and adds a vertex the first time a key turns up; later corners with
// that key reuse its index. A flat quad whose corners differ only in position thus gives 6 indices
// but 4 vertices.
bool flatten(const ObjData& data, const std::string& name, MeshResource& mesh)
{
    std::vector<std::size_t> triangles;
    std::vector<glm::vec3> faceNormals;
    triangulateFaces(data, triangles, faceNormals);
    const std::vector<glm::vec3> computed = computeNormals(data, faceNormals);
    bool withUvs = false;
    for (const Corner& c : data.corners)
    {
        // A single corner with a uv is enough to give every vertex one, since the mesh's uv array
        // must be either empty or aligned with its positions.
        withUvs = withUvs || c.uv != NoIndex;
    }
    std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> vertices;
    mesh.indices.reserve(triangles.size());
    for (const std::size_t cornerIndex : triangles)
    {
        const Corner& c = data.corners[cornerIndex];
        VertexKey key{c.position, c.uv, c.normal, {0, 0, 0}};
        if (c.normal == NoIndex)
        {
            // Copies the three floats' bits unchanged. For a corner with a normal from the file
            // they stay zero, and its normal index tells the vertices apart.
            std::memcpy(key.computed, &computed[cornerIndex], sizeof key.computed);
        }
        const auto found = vertices.find(key);
        if (found != vertices.end())
        {
            mesh.indices.push_back(found->second);
            continue;
        }
        // The new vertex's index is the current count, so the count is checked before it is
        // narrowed to 32 bits.
        if (vertices.size() >= NoIndex)
        {
            logLoadFailure(name, "has more vertices than 32-bit indices can address");
            return false;
        }
        const auto index = static_cast<std::uint32_t>(vertices.size());
        vertices.emplace(key, index);
        mesh.positions.insert(mesh.positions.end(), &data.positions[std::size_t(c.position) * 3],
                              &data.positions[std::size_t(c.position) * 3] + 3);
        if (c.normal == NoIndex)
        {
            const glm::vec3& n = computed[cornerIndex];
            mesh.normals.insert(mesh.normals.end(), {n.x, n.y, n.z});
        }
        else
        {
            mesh.normals.insert(mesh.normals.end(), &data.normals[std::size_t(c.normal) * 3],
                                &data.normals[std::size_t(c.normal) * 3] + 3);
        }
        if (withUvs)
        {
            // OBJ puts v = 0 at the image's bottom row, the engine at its first row.
            const bool given = c.uv != NoIndex;
            // A corner without a uv gets (0, 0) to keep the arrays aligned. For the others v is
            // flipped, so 0.25 in the file becomes 0.75.
            mesh.uvs.push_back(given ? data.uvs[std::size_t(c.uv) * 2] : 0.0f);
            mesh.uvs.push_back(given ? 1.0f - data.uvs[std::size_t(c.uv) * 2 + 1] : 0.0f);
        }
        mesh.indices.push_back(index);
    }
    mesh.primitive = EPrimitiveType::Triangles;
    return true;
}

// Recognised before parsing so that the message can name the real cause. The letter "v" is stored
// in UTF-16 as the bytes 76 00 or 00 76, so no keyword would match.
bool isUtf16(const std::string& text)
{
    // A byte-order mark, or the zero byte of a first character from the ASCII range.
    return text.size() >= 2 && ((static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) ||
                                (static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF) ||
                                text[0] == '\0' || text[1] == '\0');
}
} // namespace

// name appears only in messages. Returns true only for text with at least one face; positions
// alone do not make a mesh.
bool readObjMeshFromText(const std::string& text, const std::string& name, MeshResource& mesh)
{
    if (isUtf16(text))
    {
        logLoadFailure(name, "is UTF-16 text; an OBJ file must be UTF-8 or ASCII (save it again as UTF-8)");
        return false;
    }
    std::string_view body(text);
    // Left in place, the mark would stick to the first word, and a "v" on the first line would be
    // skipped as an unknown keyword.
    if (hasUtf8ByteOrderMark(text))
    {
        body.remove_prefix(Utf8ByteOrderMark.size());
    }
    ObjData data;
    CObjParser parser(name, data);
    // The indices are checked only after a complete parse, because only then are the element
    // counts final.
    if (!parser.parse(body) || !parser.checkIndices())
    {
        return false;
    }
    if (data.faces.empty())
    {
        logLoadFailure(name, data.linesAndPoints > 0
                                 ? "has no faces, only lines or points, which are not drawn"
                                 : "has no faces (no line \"f\" with three corners or more)");
        return false;
    }
    MeshResource result;
    if (!flatten(data, name, result))
    {
        return false;
    }
    // Logged only once the mesh is built, so that a failed read does not add this warning to its
    // failure message.
    if (data.linesAndPoints > 0)
    {
        logMessage(ResourceLogSource,
                   name + ": " + std::to_string(data.linesAndPoints) +
                       " line and point elements (\"l\", \"p\") are left out; only faces are drawn",
                   ELogLevel::Warning);
    }
    mesh = std::move(result);
    return true;
}

// The path also serves as the name in the messages of the text reader.
bool readObjMesh(const std::string& path, MeshResource& mesh)
{
    std::string text, reason;
    if (!readWholeFile(path, MeshFile, text, reason))
    {
        logLoadFailure(path, reason);
        return false;
    }
    return readObjMeshFromText(text, path, mesh);
}

} // namespace halvorn
