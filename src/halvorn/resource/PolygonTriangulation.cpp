#include "halvorn/resource/PolygonTriangulation.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace halvorn
{

namespace
{
// Point-in-triangle tests a polygon of n corners may cost before the clipping stops
// looking at what an ear covers: far more than any modelled face needs.
constexpr std::uint64_t ContainmentTestsPerCorner = 100;
constexpr std::uint64_t ContainmentTestsAtLeast = 4000000;

struct Point
{
    double x;
    double y;
};

double cross(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool samePlace(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

// Inside or on the border of the counter-clockwise triangle abc.
bool insideOrOn(const Point& p, const Point& a, const Point& b, const Point& c)
{
    return cross(a, b, p) >= 0.0 && cross(b, c, p) >= 0.0 && cross(c, a, p) >= 0.0;
}

// The corners seen along the normal's largest axis, counter-clockwise when the polygon
// runs counter-clockwise around its normal.
std::vector<Point> project(const std::vector<glm::vec3>& corners, const glm::vec3& normal)
{
    const glm::vec3 size = glm::abs(normal);
    // Axes (u, v) so that (u, v, dominant) is right-handed.
    int u = 0, v = 1, dominant = 2;
    if (size.x >= size.y && size.x >= size.z)
    {
        u = 1, v = 2, dominant = 0;
    }
    else if (size.y >= size.z)
    {
        u = 2, v = 0, dominant = 1;
    }
    if (normal[dominant] < 0.0f)
    {
        std::swap(u, v);
    }
    std::vector<Point> points;
    points.reserve(corners.size());
    for (const glm::vec3& corner : corners)
    {
        points.push_back({corner[u], corner[v]});
    }
    return points;
}

class CEarClipper
{
public:
    explicit CEarClipper(std::vector<Point> points)
        : m_points(std::move(points)), m_next(m_points.size()), m_previous(m_points.size()),
          m_reflex(m_points.size(), false)
    {
        const std::size_t n = m_points.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            m_next[i] = static_cast<std::uint32_t>((i + 1) % n);
            m_previous[i] = static_cast<std::uint32_t>((i + n - 1) % n);
        }
        for (std::uint32_t i = 0; i < n; ++i)
        {
            updateReflex(i);
        }
        m_budget = std::max<std::uint64_t>(ContainmentTestsAtLeast, ContainmentTestsPerCorner * n);
    }

    void clip(std::vector<std::uint32_t>& triangles)
    {
        std::size_t left = m_points.size();
        // Starting at corner 1 and moving on after each cut makes a convex polygon a fan
        // around corner 0.
        std::uint32_t corner = 1 % static_cast<std::uint32_t>(left);
        while (left > 3)
        {
            corner = findEar(corner, left);
            const std::uint32_t previous = m_previous[corner];
            const std::uint32_t next = m_next[corner];
            triangles.insert(triangles.end(), {previous, corner, next});
            m_next[previous] = next;
            m_previous[next] = previous;
            --left;
            updateReflex(previous);
            updateReflex(next);
            corner = next;
        }
        triangles.insert(triangles.end(), {m_previous[corner], corner, m_next[corner]});
    }

private:
    bool convex(std::uint32_t i) const
    {
        return cross(m_points[m_previous[i]], m_points[i], m_points[m_next[i]]) > 0.0;
    }

    void updateReflex(std::uint32_t i)
    {
        const bool reflex = !convex(i);
        if (reflex && !m_reflex[i])
        {
            m_reflexCorners.push_back(i);
        }
        m_reflex[i] = reflex;
    }

    // An ear: a convex corner whose triangle holds no other corner of the outline. Only
    // reflex corners can lie inside it.
    bool isEar(std::uint32_t i)
    {
        if (!convex(i))
        {
            return false;
        }
        const std::uint32_t a = m_previous[i];
        const std::uint32_t c = m_next[i];
        const Point& pa = m_points[a];
        const Point& pb = m_points[i];
        const Point& pc = m_points[c];
        // Clipped corners are dropped from the list as it is walked.
        std::size_t kept = 0;
        bool ear = true;
        for (std::size_t k = 0; k < m_reflexCorners.size(); ++k)
        {
            const std::uint32_t r = m_reflexCorners[k];
            if (!m_reflex[r] || m_next[m_previous[r]] != r)
            {
                m_reflex[r] = m_next[m_previous[r]] == r && m_reflex[r];
                continue;
            }
            m_reflexCorners[kept++] = r;
            if (!ear || r == a || r == c)
            {
                continue;
            }
            --m_budget;
            const Point& p = m_points[r];
            if (!samePlace(p, pa) && !samePlace(p, pb) && !samePlace(p, pc) && insideOrOn(p, pa, pb, pc))
            {
                ear = false;
            }
        }
        m_reflexCorners.resize(kept);
        return ear;
    }

    std::uint32_t findEar(std::uint32_t start, std::size_t left)
    {
        std::uint32_t corner = start;
        if (m_budget > 0)
        {
            for (std::size_t tried = 0; tried < left; ++tried, corner = m_next[corner])
            {
                if (isEar(corner))
                {
                    return corner;
                }
                if (m_budget <= 0)
                {
                    break;
                }
            }
        }
        // No proper ear (an outline that crosses itself, or the work is used up): any
        // convex corner, else the one we stand on.
        corner = start;
        for (std::size_t tried = 0; tried < left; ++tried, corner = m_next[corner])
        {
            if (convex(corner))
            {
                return corner;
            }
        }
        return start;
    }

    std::vector<Point> m_points;
    std::vector<std::uint32_t> m_next;
    std::vector<std::uint32_t> m_previous;
    std::vector<bool> m_reflex;
    std::vector<std::uint32_t> m_reflexCorners;
    std::int64_t m_budget = 0;
};

float squaredDistance(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = b - a;
    return glm::dot(d, d);
}
} // namespace

glm::vec3 polygonNormal(const std::vector<glm::vec3>& corners)
{
    glm::dvec3 sum(0.0);
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const glm::dvec3 a(corners[i]);
        const glm::dvec3 b(corners[(i + 1) % n]);
        sum += glm::dvec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return glm::vec3(sum);
}

void triangulatePolygon(const std::vector<glm::vec3>& corners, std::vector<std::uint32_t>& triangles)
{
    const std::size_t n = corners.size();
    if (n < 3)
    {
        return;
    }
    if (n == 3)
    {
        triangles.insert(triangles.end(), {0, 1, 2});
        return;
    }
    const glm::vec3 normal = polygonNormal(corners);
    std::vector<Point> points = project(corners, normal);
    bool allConvex = true;
    for (std::size_t i = 0; i < n && allConvex; ++i)
    {
        allConvex = cross(points[(i + n - 1) % n], points[i], points[(i + 1) % n]) > 0.0;
    }
    if (n == 4 && allConvex)
    {
        if (squaredDistance(corners[0], corners[2]) >= squaredDistance(corners[1], corners[3]))
        {
            triangles.insert(triangles.end(), {0, 1, 3, 1, 2, 3});
        }
        else
        {
            triangles.insert(triangles.end(), {0, 1, 2, 0, 2, 3});
        }
        return;
    }
    if (allConvex || !std::isfinite(glm::length(normal)) || glm::length(normal) == 0.0f)
    {
        for (std::uint32_t i = 1; i + 1 < n; ++i)
        {
            triangles.insert(triangles.end(), {0, i, i + 1});
        }
        return;
    }
    CEarClipper(std::move(points)).clip(triangles);
}

} // namespace halvorn
