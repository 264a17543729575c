/*
 * Checks that a CTransformCache hands out correct matrices and recomputes just those that depend
 * on a changed input. The value tests fill a cache from one set of Inputs and compare its getters
 * with the same products and inverses built directly with glm. The recomputation tests write a
 * marker through the reference a getter returns, change an input and ask again: a marker that
 * survives means the cached matrix was reused. The getter has to run once before the marker goes
 * in, since a matrix still due for computing would overwrite it.
 */
#include "halvorn/graphics/CTransformCache.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace halvorn
{

namespace
{
void expectNear(const glm::mat4& actual, const glm::mat4& expected, const char* what)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

// Writes a marker into a cached matrix: a getter that returns the marker afterwards
// did not recompute.
void poison(const glm::mat4& cached)
{
    // The constructor puts 42 on the diagonal and 0 elsewhere. Writing through the getter's
    // reference bypasses the setters, so the cache still takes the matrix for current.
    const_cast<glm::mat4&>(cached) = glm::mat4(42.0f);
}
bool poisoned(const glm::mat4& cached)
{
    // Exact comparison works because the marker is stored and read back without arithmetic. A
    // product of two marked factors is not mistaken for it either: its diagonal is 42 * 42 = 1764.
    return cached == glm::mat4(42.0f);
}

struct Inputs
{
    glm::vec3 translation{1.0f, -2.0f, 3.0f};
    glm::quat rotation{glm::vec3(0.3f, 1.1f, -0.4f)};
    // The scale differs per axis, so R * S and S * R are different matrices and a wrong order in
    // the model product shows.
    glm::vec3 scale{2.0f, 0.5f, 4.0f};
    glm::mat4 view = glm::lookAt(glm::vec3(3, 4, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    glm::mat4 projection = glm::perspective(45.0f, 4.0f / 3.0f, 0.1f, 100.0f);
};

CTransformCache filled(const Inputs& in)
{
    CTransformCache cache;
    cache.setTranslation(in.translation);
    cache.setRotation(in.rotation);
    cache.setScale(in.scale);
    cache.setView(in.view);
    cache.setProjection(in.projection);
    return cache;
}

TEST(CTransformCacheTest, NewCacheIsTheIdentityEverywhere)
{
    const CTransformCache cache;
    const glm::mat4 identity(1.0f);
    // glm::mat4_cast builds its diagonal as 1 - 2 * (sums of products), so a quaternion of four
    // zeros gives the identity as well.
    expectNear(cache.getRotationMatrix(), identity, "zero quaternion");
    expectNear(cache.getModel(), identity, "model");
    expectNear(cache.getModelViewProjection(), identity, "mvp");
    expectNear(cache.getInverseViewProjection(), identity, "inverse vp");
}

TEST(CTransformCacheTest, ProductsAndInversesMatchTheirDefinitions)
{
    const Inputs in;
    const CTransformCache cache = filled(in);
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), in.translation);
    const glm::mat4 r = glm::mat4_cast(in.rotation);
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), in.scale);
    expectNear(cache.getTranslationMatrix(), t, "T");
    expectNear(cache.getRotationMatrix(), r, "R");
    expectNear(cache.getScaleMatrix(), s, "S");
    expectNear(cache.getModel(), t * r * s, "M");
    expectNear(cache.getViewProjection(), in.projection * in.view, "VP");
    expectNear(cache.getModelViewProjection(), in.projection * in.view * t * r * s, "MVP");
    expectNear(cache.getInverseProjection(), glm::inverse(in.projection), "inverse P");
    expectNear(cache.getInverseView(), glm::inverse(in.view), "inverse V");
    expectNear(cache.getInverseViewProjection(), glm::inverse(in.projection * in.view), "inverse VP");
    EXPECT_EQ(cache.getView(), in.view);
    EXPECT_EQ(cache.getProjection(), in.projection);
}

struct DependencyCase
{
    const char* name;
    void (*change)(CTransformCache&);
    // Which derived matrices must be recomputed, in the order of Derived below.
    bool recomputed[9];
};

// The values index DependencyCase::recomputed and are walked as a gapless range from T to
// InverseVP. Factors stand before the products made from them, which the backward walk in the test
// relies on.
enum Derived
{
    T,
    R,
    S,
    M,
    VP,
    MVP,
    InverseP,
    InverseV,
    InverseVP
};

const glm::mat4& derived(const CTransformCache& cache, int which)
{
    switch (which)
    {
    case T:
        return cache.getTranslationMatrix();
    case R:
        return cache.getRotationMatrix();
    case S:
        return cache.getScaleMatrix();
    case M:
        return cache.getModel();
    case VP:
        return cache.getViewProjection();
    case MVP:
        return cache.getModelViewProjection();
    case InverseP:
        return cache.getInverseProjection();
    case InverseV:
        return cache.getInverseView();
    // InverseVP is the default so that each path returns a reference.
    default:
        return cache.getInverseViewProjection();
    }
}

TEST(CTransformCacheTest, RecomputesOnlyWhatDependsOnAChangedInput)
{
    const Inputs in;
    //                                                   T      R      S      M      VP     MVP    iP     iV
    //                                                   iVP
    const DependencyCase cases[] = {
        {"translation",
         [](CTransformCache& c) {
             c.setTranslation({5, 5, 5});
         },
         {true, false, false, true, false, true, false, false, false}},
        {"rotation",
         [](CTransformCache& c) { c.setRotation(glm::quat(glm::vec3(1, 0, 0))); },
         {false, true, false, true, false, true, false, false, false}},
        {"scale",
         [](CTransformCache& c) {
             c.setScale({3, 3, 3});
         },
         {false, false, true, true, false, true, false, false, false}},
        {"view",
         [](CTransformCache& c) {
             c.setView(glm::translate(glm::mat4(1.0f), {0, 0, -9}));
         },
         {false, false, false, false, true, true, false, true, true}},
        {"projection",
         [](CTransformCache& c) { c.setProjection(glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 9.0f)); },
         {false, false, false, false, true, true, true, false, true}},
    };
    for (const DependencyCase& c : cases)
    {
        // A fresh cache for each case keeps the markers and the change of one case out of the
        // next.
        CTransformCache cache = filled(in);
        // Asking for a matrix brings it up to date before it is marked. A later one may be
        // computed from marked factors, which does no harm, as it is overwritten in turn.
        for (int which = T; which <= InverseVP; ++which)
            poison(derived(cache, which));
        c.change(cache);
        // Ask in an order where dependants come first, so that a product that recomputes
        // reads its (possibly poisoned) factors through their own getters.
        for (int which = InverseVP; which >= T; --which)
            EXPECT_EQ(!poisoned(derived(cache, which)), c.recomputed[which])
                << c.name << ", matrix " << which;
    }
}

TEST(CTransformCacheTest, StaleFactorsAreBroughtUpToDateFirst)
{
    const Inputs in;
    CTransformCache cache = filled(in);
    // This first request leaves the product and what it is built from computed for the old
    // translation (1, -2, 3). Afterwards only the final product is asked for, so a factor that was
    // not refreshed on the way would bring that translation back.
    cache.getModelViewProjection();
    cache.setTranslation({0, 0, 7});
    expectNear(cache.getModelViewProjection(),
               in.projection * in.view * glm::translate(glm::mat4(1.0f), {0, 0, 7}) *
                   glm::mat4_cast(in.rotation) * glm::scale(glm::mat4(1.0f), in.scale),
               "MVP after a new translation");
}

TEST(CTransformCacheTest, SettingTheSameViewStillRecomputesItsDependants)
{
    const Inputs in;
    CTransformCache cache = filled(in);
    // A copy, not a reference: the next line overwrites the cached matrix, and a reference would
    // then read 42s too.
    const glm::mat4 inverse = cache.getInverseViewProjection();
    poison(cache.getInverseViewProjection());
    poison(cache.getInverseView());
    // A setter that returned early on an equal value would leave the marker in place and fail the
    // comparison below.
    cache.setView(in.view);
    EXPECT_EQ(cache.getInverseViewProjection(), inverse);
}
} // namespace

} // namespace halvorn
