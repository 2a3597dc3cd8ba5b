// What a frame draws, worked out headless: which renderers take part, how they
// group into instanced batches, culling, cached world poses, camera order and
// the sun, and per-property texture offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

using namespace blinker;

namespace {

// Both feed the broken-number cases further down: positions, scales, camera depths, clip planes,
// texture offsets and blur radii. NaN compares unequal even to itself, so the tests check the
// finite value that comes out instead of comparing against NaN.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// An engine running one scene built by the given function.
struct RenderScene {
    // The engine lives as long as this struct, so the raw object and component pointers the tests
    // keep from `build` are to be used only while their RenderScene is in scope.
    Engine engine;
    // The scene is built inside loadNow, before the constructor returns. Tests rely on this: their
    // lambdas capture local pointers by reference and the lines right after the constructor use
    // those pointers. The echo switch is set on the shared log and is not restored here.
    explicit RenderScene(std::function<void(Scene&)> build) {
        Log::get().setEcho(false);
        engine.scenes().registerScene(0, std::move(build));
        engine.scenes().loadNow(0);
    }
    // Dereferences without a check, which holds because the constructor has already loaded scene
    // 0.
    Scene& scene() { return *engine.scene(); }
    RenderWorld& world() { return RenderWorld::of(scene()); }
    // Collects afresh on each call, so a test can enable, disable or move something between two
    // calls and see the difference without running a frame.
    std::vector<const MeshRenderer*> drawn() {
        std::vector<const MeshRenderer*> out;
        world().collect(out);
        return out;
    }
    // Keeps the order in which the world hands the renderers out. Tests compare the whole vector,
    // so they pin that order as well as the membership.
    std::vector<std::string> drawnNames() {
        std::vector<std::string> names;
        for (const MeshRenderer* r : drawn()) names.push_back(r->gameObject().name());
        return names;
    }
};

// The position is local, so under a parent it is an offset from that parent. A null mesh is
// allowed, and one test depends on it. The returned reference lets callers chain further changes
// to the material, transform or object.
MeshRenderer& place(Scene& s, const std::string& name, MeshPtr mesh, glm::vec3 position = {0, 0, 0},
                    TextureKind texture = TextureKind::None, GameObject* parent = nullptr) {
    GameObject& o = s.create(name, parent);
    o.transform().setLocalPosition(position);
    MeshRenderer& r = o.addComponent<MeshRenderer>(std::move(mesh));
    r.material().texture = texture;
    return r;
}

/// A frustum that takes in everything within a kilometre.
Frustum everything() { return Frustum::fromMatrix(glm::ortho(-1e3f, 1e3f, -1e3f, 1e3f, -1e3f, 1e3f)); }

// glm matrices are stored by column, and column 3 of a model matrix holds the translation, so this
// is where the instance stands in the world.
glm::vec3 at(const Instance& i) { return glm::vec3(i.model[3]); }

}  // namespace

// Seven objects fall into four groups. The x values serve as labels: a batch holding {1, 5} must
// be "a" and "d". With the eye at x = 0 a smaller x is also nearer, so sorting by distance leaves
// these lists in the order of creation.
TEST(RenderList, GroupsByMeshTextureAndBlend) {
    RenderScene w([](Scene& s) {
        // x position tells the objects apart in the instance records.
        place(s, "a", meshes::box(), {1, 0, 0}, TextureKind::Asphalt);
        // Shares mesh and texture with "a" and "d". The alpha below 1 is all that sets it apart,
        // and it must be enough to move it into a batch of its own.
        place(s, "glass", meshes::box(), {4, 0, 0}, TextureKind::Asphalt).material().colour.w = 0.5f;
        place(s, "b", meshes::box(), {2, 0, 0});
        place(s, "c", meshes::sphere(), {3, 0, 0}, TextureKind::Asphalt);
        place(s, "d", meshes::box(), {5, 0, 0}, TextureKind::Asphalt);
        place(s, "e", meshes::sphere(), {6, 0, 0}, TextureKind::Asphalt);
        place(s, "f", meshes::box(), {7, 0, 0});
    });
    RenderList list;
    list.build(w.drawn(), everything(), {0, 0, -10}, RenderPass::View);

    struct Expect {
        MeshPtr mesh;
        TextureKind texture;
        bool transparent;
        std::vector<float> xs;  // instances, in the order their renderers joined
    };
    const Expect expected[] = {
        // mesh            texture               blended  objects
        {meshes::box(), TextureKind::Asphalt, false, {1, 5}},
        {meshes::box(), TextureKind::None, false, {2, 7}},
        {meshes::sphere(), TextureKind::Asphalt, false, {3, 6}},
        // same mesh and texture as the first batch, but blended: last, on its own
        {meshes::box(), TextureKind::Asphalt, true, {4}},
    };
    // An ASSERT, because the loop below indexes `expected` with the batch number and would run
    // past its end if there were more batches than expected.
    ASSERT_EQ(list.batches().size(), std::size(expected));
    // Running total of the counts so far. With batches of 2, 2, 2 and 1 the expected starts are 0,
    // 2, 4 and 6, and the final 7 must equal the number of instances, so there are no gaps,
    // overlaps or leftovers.
    std::uint32_t next = 0;
    for (std::size_t b = 0; b < list.batches().size(); ++b) {
        SCOPED_TRACE(b);
        const Batch& batch = list.batches()[b];
        EXPECT_EQ(batch.mesh, expected[b].mesh);
        EXPECT_EQ(batch.texture, expected[b].texture);
        EXPECT_EQ(batch.transparent, expected[b].transparent);
        EXPECT_EQ(batch.first, next) << "batches are contiguous runs";
        ASSERT_EQ(batch.count, expected[b].xs.size());
        for (std::uint32_t i = 0; i < batch.count; ++i)
            EXPECT_EQ(at(list.instances()[batch.first + i]).x, expected[b].xs[i]);
        next += batch.count;
    }
    EXPECT_EQ(list.instances().size(), next);
}

// Each object that must be missing has one reason for it, so a failure names the broken rule
// through the object's name. The scene is then changed after loading, to check that the list
// follows later changes as well.
TEST(RenderList, OnlyEnabledRenderersOfActiveObjectsWithAMeshAreDrawn) {
    GameObject* late = nullptr;
    MeshRenderer* toggled = nullptr;
    GameObject* destroyed = nullptr;
    RenderScene w([&](Scene& s) {
        place(s, "plain", meshes::box());
        place(s, "disabled", meshes::box()).setEnabled(false);
        place(s, "inactive", meshes::box()).gameObject().setActive(false);
        GameObject& parent = s.create("inactive parent");
        // The child itself stays enabled and active. Its parent is what hides it, and the parent
        // is switched off after the child has its renderer.
        place(s, "child of inactive", meshes::box(), {}, TextureKind::None, &parent);
        parent.setActive(false);
        place(s, "no mesh", nullptr);
        // The mesh pointer is not null here, but the mesh has no geometry, so a null check alone
        // would not leave this one out.
        place(s, "empty custom mesh", Mesh::custom({}));
        place(s, "NaN position", meshes::box(), {kNaN, 0, 0});
        place(s, "infinite scale", meshes::box()).transform().setLocalScale({kInf, 1, 1});
        // A zero scale is flat, not broken: it is still drawn.
        place(s, "zero scale", meshes::box()).transform().setLocalScale({1, 0, 1});
        toggled = &place(s, "toggled", meshes::box());
        destroyed = &place(s, "destroyed", meshes::box()).gameObject();
        late = &s.create("late");
    });
    // Off and on again before the first look at the list. The renderer must appear once and keep
    // its place ahead of "late", so switching it back on must neither add it twice nor move it to
    // the end.
    toggled->setEnabled(false);
    toggled->setEnabled(true);
    w.scene().destroy(*destroyed);
    // One frame runs between the destroy and the check. `destroyed` must not be used from here on.
    w.engine.frame(0.02f);
    // The object was created while the scene was being built but gets its renderer only now, so
    // the world has to pick up components that are added to a running scene.
    late->addComponent<MeshRenderer>(meshes::sphere());

    EXPECT_EQ(w.drawnNames(), (std::vector<std::string>{"plain", "zero scale", "toggled", "late"}));

    // Leaving and coming back is seen at once, with no frame in between.
    toggled->gameObject().setActive(false);
    EXPECT_EQ(w.drawnNames(), (std::vector<std::string>{"plain", "zero scale", "late"}));
    toggled->gameObject().setActive(true);
    // Checks the count alone. Where the returning object stands in the list was settled by the
    // first comparison.
    EXPECT_EQ(w.drawnNames().size(), 4u);
}

TEST(RenderList, WorldPoseFollowsTheTransformAndItsParents) {
    MeshRenderer* child = nullptr;
    GameObject* parent = nullptr;
    RenderScene w([&](Scene& s) {
        parent = &s.create("parent");
        child = &place(s, "child", meshes::box(), {0, 0, 2}, TextureKind::None, parent);
    });
    // Compares the pose the renderer hands out with the matrix worked out by the transform,
    // element by element as [column][row]. It asks for the pose again on each call, so a stale
    // cached one shows up as a mismatch.
    auto matches = [&] {
        const glm::mat4 expected = child->transform().worldMatrix();
        const glm::mat4& got = child->worldPose().model;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::abs(got[c][r] - expected[c][r]) > 1e-5f) return false;
        return true;
    };
    // This first read matters: it gives the renderer a chance to cache a pose before anything
    // moves. Without it the later checks could pass on a pose computed for the first time.
    EXPECT_TRUE(matches());
    parent->transform().setPosition({10, 0, 0});
    EXPECT_TRUE(matches()) << "a parent's move reaches the cached child pose";
    // The child sits 2 m along its parent's +Z. A quarter turn to the right points that at +X, so
    // the child goes from (10, 0, 2) to (12, 0, 0), though its own local transform has not
    // changed. The doubled scale below then takes it to (14, 0, 0).
    parent->transform().setEulerAngles({0, 90, 0});
    EXPECT_TRUE(matches());
    parent->transform().setLocalScale({2, 2, 2});
    EXPECT_TRUE(matches());
    // The child's own scale is 1, so the factor of 2 comes from the parent alone: the bounds must
    // use the world scale, not the local one.
    EXPECT_NEAR(child->worldPose().radius, 2 * meshes::box()->boundsRadius(), 1e-5f);
    child->setMesh(meshes::sphere());
    EXPECT_NEAR(child->worldPose().radius, 2 * meshes::sphere()->boundsRadius(), 1e-5f)
        << "a new mesh renews the bounds even if nothing moved";
}

// Normals need a different matrix from positions once the scale is uneven or negative. The
// stretched wedge checks the angle, the mirrored box checks the sign, and the batches then check
// that mirroring also splits the draw.
TEST(RenderList, NormalsStayPerpendicularUnderStretchAndMirror) {
    MeshRenderer *stretched = nullptr, *mirrored = nullptr, *plain = nullptr;
    RenderScene w([&](Scene& s) {
        stretched = &place(s, "stretched", meshes::wedge());
        stretched->transform().setLocalScale({1, 1, 4});
        stretched->transform().setLocalEulerAngles({0, 30, 0});
        mirrored = &place(s, "mirrored", meshes::box());
        mirrored->transform().setLocalScale({-1, 1, 1});
        plain = &place(s, "plain", meshes::box());
    });
    // The wedge's slope: along (0, 1, 1) with normal (0, 1, -1). Stretched 4x
    // along z the slope flattens and its normal must tip up to stay square to it.
    const WorldPose& p = stretched->worldPose();
    // Worked through before the turn: the slope (0, 1, 1) becomes (0, 1, 4) and the normal (0, 1,
    // -1) becomes (0, 1, -0.25), whose dot product is 1 - 1 = 0. Normalised, its y is about 0.97.
    // Using the model matrix on the normal would give (0, 1, -4), with a y of only 0.24. The 30
    // degree yaw changes neither y nor the dot product.
    const glm::vec3 n = glm::normalize(p.normal * glm::vec3(0, 1, -1));
    // The 0 in w makes this a direction, so the translation of the model matrix does not take
    // part.
    const glm::vec3 slope = glm::vec3(p.model * glm::vec4(0, 1, 1, 0));
    EXPECT_NEAR(glm::dot(n, slope), 0.0f, 1e-5f);
    EXPECT_GT(n.y, 0.9f);

    // Mirrored in x, the face that was +X now lies at -X and faces -X.
    EXPECT_TRUE(mirrored->worldPose().mirrored);
    EXPECT_GT(glm::dot(mirrored->worldPose().normal * glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)), 0.99f);

    RenderList list;
    list.build(w.drawn(), everything(), {}, RenderPass::View);
    // The wedge is one batch by its mesh. The two boxes have the same mesh and texture, so nothing
    // but the mirrored flag can keep them in separate batches.
    ASSERT_EQ(list.batches().size(), 3u) << "mirrored instances wind the other way: a batch of their own";
    EXPECT_TRUE(list.batches()[1].mirrored);
    EXPECT_FALSE(list.batches()[2].mirrored);
}

// Six objects against a real camera frustum, one per way of being inside or outside. Three must
// survive, including two that lie near a limit, so a test on centres alone or a frustum that is
// too tight would fail.
TEST(RenderList, CullsWhatTheCameraCannotSee) {
    Camera* camera = nullptr;
    RenderScene w([&](Scene& s) {
        camera = &s.create("camera").addComponent<Camera>();
        camera->setFarClipPlane(100);
        struct Place {
            const char* name;
            glm::vec3 position;
            float scale;
        };
        const Place places[] = {
            // name            position           scale
            {"ahead", {0, 0, 50}, 1},           // in the middle of the view
            {"behind", {0, 0, -50}, 1},         // the camera looks along +Z
            {"past far clip", {0, 0, 150}, 1},  // beyond the far plane
            {"astride far", {0, 0, 101}, 4},    // centre beyond, but big enough to reach in
            {"far right", {500, 0, 50}, 1},     // well outside the side planes
            {"edge of view", {30, 0, 50}, 1},   // 60 degrees tall at 16:9 is ~46 wide here
        };
        for (const Place& p : places)
            place(s, p.name, meshes::box(), p.position).transform().setLocalScale(glm::vec3(p.scale));
    });
    // Projection times view, in that order: a world point goes through the view first. The planes
    // taken from this product are therefore in world space, like the bounds tested against them.
    const glm::mat4 vp = camera->projectionMatrix(16.0f / 9.0f) * camera->viewMatrix();
    RenderList list;
    list.build(w.drawn(), Frustum::fromMatrix(vp), {}, RenderPass::View);
    std::vector<float> zs;
    // The sum of z and x gives each object its own number: "ahead" 50, "edge of view" 50 + 30 =
    // 80, "astride far" 101. Had they slipped through, the others would show as -50, 150 and 550.
    // Sorting makes the check independent of the drawing order.
    for (const Instance& i : list.instances()) zs.push_back(at(i).z + at(i).x);
    std::sort(zs.begin(), zs.end());
    EXPECT_EQ(zs, (std::vector<float>{50, 80, 101}));
    EXPECT_EQ(list.culled(), 3u);
}

// Both groups are created in shuffled order, so the expected order can come only from sorting. The
// NaN position sits in the middle of the blended group, where it would upset a sort by distance if
// it were not dropped first.
TEST(RenderList, InstancesAreOrderedByDistance) {
    RenderScene w([](Scene& s) {
        for (float z : {5.0f, 20.0f, 10.0f, kNaN, 15.0f})
            place(s, "glass", meshes::box(), {0, 0, z}).material().colour.w = 0.4f;
        for (float z : {30.0f, 3.0f, 12.0f}) place(s, "solid", meshes::box(), {0, 0, z});
    });
    // Reads one batch's z values through its first index and count, in the order in which the
    // instances will be drawn.
    auto zsOf = [](const RenderList& list, std::size_t b) {
        std::vector<float> zs;
        for (std::uint32_t i = 0; i < list.batches()[b].count; ++i)
            zs.push_back(at(list.instances()[list.batches()[b].first + i]).z);
        return zs;
    };
    RenderList list;
    list.build(w.drawn(), everything(), {0, 0, 0}, RenderPass::View);
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_FALSE(list.batches()[0].transparent);
    EXPECT_EQ(zsOf(list, 0), (std::vector<float>{3, 12, 30})) << "opaque: near first, so hidden pixels are not shaded";
    EXPECT_EQ(zsOf(list, 1), (std::vector<float>{20, 15, 10, 5}))
        << "blended: far first; the NaN one is not drawn at all";

    // The same list object is built again, which must replace the old contents and measure from
    // the new eye. From z = 40 the distances are 10, 28 and 37, which turns the opaque order
    // round.
    list.build(w.drawn(), everything(), {0, 0, 40}, RenderPass::View);
    EXPECT_EQ(zsOf(list, 0), (std::vector<float>{30, 12, 3})) << "seen from the other end";
}

TEST(RenderList, SmallOnScreenDrawsCoarserOrNotAtAll) {
    RenderScene w([](Scene& s) {
        place(s, "near ball", meshes::sphere(), {0, 0, 2});
        place(s, "far ball", meshes::sphere(), {0, 0, 200});
        place(s, "far wheel", meshes::cylinder(), {0, 0, 200});
        place(s, "far box", meshes::box(), {0, 0, 200});
        place(s, "speck", meshes::sphere(), {0, 0, 1e5f});
    });
    Frustum all;
    // A plane with no normal and an offset of 1 puts any point at distance +1, that is, inside.
    // The box from everything() ends at 1000 m and would cull the speck at 100 km by position,
    // hiding whether its size is what removes it.
    all.planes.fill(glm::vec4(0, 0, 0, 1));
    // 60 degrees over 720 pixels: a unit ball 200 m off is ~3 pixels, 100 km off far below one.
    const DetailLevels detail = DetailLevels::forView(60, 720);
    RenderList list;
    list.build(w.drawn(), all, {0, 0, 0}, RenderPass::View, detail);
    std::vector<MeshPtr> drawn;
    for (const Batch& b : list.batches()) drawn.push_back(b.mesh);
    // The far ball and wheel are swapped for four-segment meshes, while the box has nothing
    // coarser and stays. Comparing handles works because asking for the same shape and segment
    // count again gives the same mesh.
    EXPECT_EQ(drawn, (std::vector<MeshPtr>{meshes::sphere(), meshes::sphere(4), meshes::cylinder(4), meshes::box()}));
    EXPECT_EQ(list.culled(), 1u);

    // Same scene and frustum, but the detail argument is left at its default. The speck comes
    // back, which shows that its size was the reason it was left out above.
    list.build(w.drawn(), all, {0, 0, 0}, RenderPass::View);
    EXPECT_EQ(list.instances().size(), 5u) << "without detail levels everything is drawn as it is";
    EXPECT_EQ(meshes::sphere(8)->coarser(), meshes::sphere(6));
    EXPECT_EQ(meshes::sphere(4)->coarser(), nullptr) << "already coarse";
    EXPECT_EQ(meshes::box()->coarser(), nullptr);
}

// What counts is how far the flat sides stray from the true curve, r (1 - cos(180° / segments)) in
// pixels. The post at 30 m has r = 2.1: six segments stray 0.28 of a pixel, four would stray 0.61.
// The expected meshes all stay within half a pixel.
TEST(RenderList, RoundMeshesCoarsenByTheWidthOfTheirRoundPart) {
    // 60 degrees over 720 pixels: one metre 100 m off is about 6 pixels.
    struct Case {
        const char* name;
        MeshPtr mesh;
        glm::vec3 scale;
        float distance;
        MeshPtr drawn;
    };
    // For the ramp the circle is the one its curve belongs to, with a radius of 4 m or about 25
    // pixels at 100 m. Four segments over a quarter turn span 22.5 degrees each and stray about
    // 0.48 of a pixel, so four are enough although the shape looks large.
    const Case cases[] = {
        // name                 mesh              scale            distance  drawn
        // 6 m tall but 0.2 m thin: its height does not keep it round
        {"far lamp post", meshes::cylinder(), {0.2f, 6, 0.2f}, 60, meshes::cylinder(4)},
        {"lamp post, 4 px wide", meshes::cylinder(), {0.2f, 6, 0.2f}, 30, meshes::cylinder(6)},
        {"near lamp post", meshes::cylinder(), {0.2f, 6, 0.2f}, 2, meshes::cylinder()},
        // a ball 20 pixels across: twelve segments hold it within a third of a pixel
        {"ball, mid distance", meshes::sphere(), {3, 3, 3}, 95, meshes::sphere(12)},
        {"ball, up close", meshes::sphere(), {3, 3, 3}, 10, meshes::sphere()},
        {"ball, 6 px", meshes::sphere(), {3, 3, 3}, 300, meshes::sphere(6)},
        // a quarter pipe's curve is a quarter of a turn: fewer segments hold it longer
        {"ramp, 50 px", meshes::curvedRamp(), {6, 4, 4}, 100, meshes::curvedRamp(4)},
        {"ramp, near", meshes::curvedRamp(), {6, 4, 4}, 8, meshes::curvedRamp()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScene w([&](Scene& s) {
            place(s, c.name, c.mesh, {0, 0, c.distance}).transform().setLocalScale(c.scale);
        });
        Frustum all;
        all.planes.fill(glm::vec4(0, 0, 0, 1));
        RenderList list;
        list.build(w.drawn(), all, {0, 0, 0}, RenderPass::View, DetailLevels::forView(60, 720));
        // There is one object per scene, so batch 0 is the one under test. The ASSERT keeps the
        // next line from reading an empty list if the object was left out.
        ASSERT_EQ(list.batches().size(), 1u);
        EXPECT_EQ(list.batches()[0].mesh, c.drawn);
    }
}

// The pixel counts shrink with the square root of the clear share. At 100 m the share is (140 -
// 100) / (140 - 40) = 0.4, and 19 × √0.4 is about 12. At 130 m it is 0.1, and 14 × √0.1 is about
// 4.5. In front of the fog nothing changes, so the first ball keeps its full mesh in both runs.
TEST(RenderList, InFogThingsNeedTheLessDetailTheDeeperTheyAre) {
    // 60 degrees over 720 pixels; fog from 40 m, all fog at 140 m. A ball 3 m
    // across 100 m off is 19 px at 0.4 clear of the fog, counting as 12 px;
    // 130 m off, 14 px at a tenth clear, counting as 5 px; a 0.3 m lamp 100 m
    // off is 3 px, counting as 2, and 130 m off 2.5 px, counting as 0.8.
    struct Case {
        const char* name;
        MeshPtr mesh;
        float size, distance;
        MeshPtr clearAir, inFog;  ///< what is drawn; null: left out
    };
    const Case cases[] = {
        {"ball in front of the fog", meshes::sphere(), 3, 30, meshes::sphere(), meshes::sphere()},
        {"ball half in the fog", meshes::sphere(), 3, 100, meshes::sphere(12), meshes::sphere(8)},
        {"ball deep in the fog", meshes::sphere(), 3, 130, meshes::sphere(12), meshes::sphere(6)},
        {"lamp half in the fog", meshes::box(), 0.3f, 100, meshes::box(), meshes::box()},
        {"lamp deep in the fog", meshes::box(), 0.3f, 130, meshes::box(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScene w([&](Scene& s) {
            place(s, c.name, c.mesh, {0, 0, c.distance}).transform().setLocalScale(glm::vec3(c.size));
        });
        RenderSettings& fog = RenderSettings::of(w.scene());
        fog.fog = true;
        fog.fogStart = 40.0f;
        fog.fogEnd = 140.0f;
        Frustum all;
        all.planes.fill(glm::vec4(0, 0, 0, 1));
        DetailLevels detail = DetailLevels::forView(60, 720);
        // The scene's fog is switched on for both runs. What differs is whether the detail levels
        // are given the settings, so the null run shows that the build goes by `detail.fog` and
        // not by the scene.
        const RenderSettings* fogs[] = {nullptr, &fog};
        for (const RenderSettings* in : fogs) {
            detail.fog = in;
            RenderList list;
            list.build(w.drawn(), all, {0, 0, 0}, RenderPass::View, detail);
            // An object that was left out yields no batch. Mapping that to null lets it be
            // compared with the null in the table.
            const MeshPtr drawn = list.batches().empty() ? nullptr : list.batches()[0].mesh;
            EXPECT_EQ(drawn, in ? c.inFog : c.clearAir) << (in ? "in fog" : "in clear air");
        }
    }
}

TEST(RenderList, ACustomMeshGivesWayToItsStandInOnlyWhenSmall) {
    // A unit-box custom mesh whose stand-in leaves out a tenth of its width:
    // within half a pixel once the mesh is under 5 px across.
    const MeshData fine = generateMesh({.kind = MeshKind::Sphere, .segments = 24});
    const MeshData coarse = generateMesh({.kind = MeshKind::Box});
    const MeshPtr mesh = Mesh::custom(fine, coarse, 0.1f);
    ASSERT_NE(mesh->coarser(), nullptr);
    EXPECT_EQ(mesh->coarser()->triangleCount(), 12u);
    EXPECT_EQ(mesh->coarser()->coarser(), nullptr) << "one stand-in, no chain past it";
    // The error is the share times the pixels across: 0.1 × 20 = 2.
    EXPECT_FLOAT_EQ(mesh->coarser()->outlineError(20.0f), 2.0f);
    EXPECT_EQ(mesh->outlineError(20.0f), 0.0f) << "the mesh itself strays from nothing";
    EXPECT_EQ(Mesh::custom(fine, MeshData{}, 0.1f)->coarser(), nullptr) << "an empty stand-in is none";
    EXPECT_EQ(Mesh::custom(fine, coarse, 0.0f)->coarser(), nullptr) << "one that leaves nothing out is none";
    EXPECT_EQ(Mesh::custom(fine)->coarser(), nullptr);

    // 60 degrees over 720 pixels: a unit ball is 31 px across 20 m off, 4 px 150 m off.
    for (const auto& [distance, standIn] : {std::pair{20.0f, false}, std::pair{150.0f, true}}) {
        RenderScene w([&](Scene& s) { place(s, "custom", mesh, {0, 0, distance}); });
        Frustum all;
        all.planes.fill(glm::vec4(0, 0, 0, 1));
        RenderList list;
        list.build(w.drawn(), all, {0, 0, 0}, RenderPass::View, DetailLevels::forView(60, 720));
        ASSERT_EQ(list.batches().size(), 1u);
        EXPECT_EQ(list.batches()[0].mesh, standIn ? mesh->coarser() : mesh) << distance << " m";
    }
}

TEST(RenderList, BackdropsRoundTheEyeDrawLastOfTheOpaqueInReverse) {
    RenderScene w([](Scene& s) {
        // Listed bottom layer first, as scenes lay them out.
        place(s, "ground", meshes::plane(), {0, 0, 0}, TextureKind::Grass).transform().setLocalScale({400, 1, 400});
        // Raised a centimetre above the ground so that the two are not at the same depth. Being
        // the nearer one from above, it can hide the ground under it when it is drawn first.
        place(s, "road", meshes::plane(), {0, 0.01f, 0}, TextureKind::Asphalt).transform().setLocalScale({8, 1, 80});
        place(s, "glass", meshes::box(), {0, 1, 20}).material().colour.w = 0.5f;
        place(s, "box", meshes::box(), {0, 1, 10});
        // Large but 300 m away, so it does not surround the eye. It must count as an ordinary
        // object and join the small box, which shows that size alone does not make a backdrop.
        place(s, "distant slab", meshes::box(), {0, 0, 300}).transform().setLocalScale({20, 1, 20});
    });
    RenderList list;
    list.build(w.drawn(), everything(), {0, 2, 0}, RenderPass::View);
    std::vector<TextureKind> order;
    // Filled in step with `order`, so the same index in all three vectors speaks of the same
    // batch.
    std::vector<bool> backdrop, transparent;
    for (const Batch& b : list.batches()) {
        order.push_back(b.texture);
        backdrop.push_back(b.backdrop);
        transparent.push_back(b.transparent);
    }
    // The box and the slab share a batch; the road, laid over the ground, covers it before it draws.
    EXPECT_EQ(order, (std::vector<TextureKind>{TextureKind::None, TextureKind::Asphalt, TextureKind::Grass,
                                               TextureKind::None}));
    EXPECT_EQ(backdrop, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(transparent, (std::vector<bool>{false, false, false, true}));

    list.build(w.drawn(), everything(), {0, 2, 0}, RenderPass::Shadows);
    for (const Batch& b : list.batches()) EXPECT_FALSE(b.backdrop) << "the shadow map has no depth order to gain";
}

// Road and wall differ in texture alone and would be two batches in the View pass. For shadows
// they must merge into one with a count of 2. The marker is out by its own switch and the glass by
// its alpha.
TEST(RenderList, ShadowCastersIgnoreTexturesAndSkipNonCasters) {
    RenderScene w([](Scene& s) {
        place(s, "road", meshes::box(), {}, TextureKind::Asphalt);
        place(s, "wall", meshes::box(), {}, TextureKind::Concrete);
        place(s, "marker", meshes::box()).setCastShadows(false);
        place(s, "glass", meshes::box()).material().colour.w = 0.3f;
    });
    RenderList list;
    list.build(w.drawn(), everything(), {}, RenderPass::Shadows);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].count, 2u);
}

// The writes to the two names are interleaved on purpose: storage that kept a single offset, or
// that added a second entry without replacing the first, would return a wrong value below.
TEST(RenderMaterial, TextureOffsetsAreKeptPerProperty) {
    Material m;
    EXPECT_EQ(m.textureOffset(kMainTexture), glm::vec2(0, 0)) << "never set";
    EXPECT_EQ(m.textureScale(kMainTexture), glm::vec2(1, 1));
    m.setTextureOffset("_MainTex", {0.25f, 0.5f});
    m.setTextureOffset("_BumpMap", {0.1f, 0.2f});
    m.setTextureOffset("_MainTex", {0.3f, 0.6f});
    m.setTextureScale("_BumpMap", {2, 3});
    EXPECT_EQ(m.textureOffset("_MainTex"), glm::vec2(0.3f, 0.6f)) << "the latest value wins";
    EXPECT_EQ(m.textureOffset("_BumpMap"), glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(m.textureScale("_MainTex"), glm::vec2(1, 1)) << "scales are per property too";
    EXPECT_EQ(m.textureScale("_BumpMap"), glm::vec2(2, 3));
    // Reading a name that was never set, in a material that holds others, still gives the default
    // and not a neighbour's value.
    EXPECT_EQ(m.textureOffset("_DetailTex"), glm::vec2(0, 0));
}

TEST(RenderMaterial, MainTextureOffsetReachesTheInstanceWrapped) {
    struct Case {
        glm::vec2 offset, scale;
        glm::vec4 expected;  // offset xy, scale zw as the shader gets them
    };
    // Wrapping takes x - floor(x), so 1000.25 becomes 0.25 and -0.25 becomes 0.75, not -0.25. The
    // scale is passed on unwrapped. In the last row each component falls back by itself: the NaN
    // scale becomes 1 while the good 3 beside it is kept.
    const Case cases[] = {
        // offset                 scale            expected
        {{0.25f, 0.5f}, {1, 1}, {0.25f, 0.5f, 1, 1}},
        // a texture that scrolled for a long time keeps only the fraction
        {{1000.25f, -0.25f}, {2, 4}, {0.25f, 0.75f, 2, 4}},
        // broken numbers fall back instead of reaching the GPU
        {{kNaN, kInf}, {kNaN, 3}, {0, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        MeshRenderer* r = nullptr;
        RenderScene w([&](Scene& s) { r = &place(s, "road", meshes::plane(), {}, TextureKind::LaneLines); });
        r->material().setTextureOffset(kMainTexture, c.offset);
        r->material().setTextureScale(kMainTexture, c.scale);
        // A second property with its own offset. The instance has room for one transform, and it
        // must be the main texture's whichever was written last.
        r->material().setTextureOffset("_OtherTex", {0.9f, 0.9f});
        RenderList list;
        list.build(w.drawn(), everything(), {}, RenderPass::View);
        ASSERT_EQ(list.instances().size(), 1u);
        const glm::vec4 got = list.instances()[0].uvTransform;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-3f) << "component " << i;
    }
}

// One Material value is given to two renderers, then changed through the first. If setMaterial
// shared it, the second would change too.
TEST(RenderMaterial, EachRendererOwnsItsMaterial) {
    MeshRenderer *a = nullptr, *b = nullptr;
    RenderScene w([&](Scene& s) {
        Material lamp;
        lamp.colour = {1, 1, 0.8f, 1};
        lamp.emission = {2, 2, 1.5f};
        a = &place(s, "a", meshes::sphere());
        a->setMaterial(lamp);
        b = &place(s, "b", meshes::sphere());
        b->setMaterial(lamp);
    });
    a->material().colour = {1, 0, 0, 1};
    a->material().setTextureOffset(kMainTexture, {0.5f, 0});
    EXPECT_EQ(b->material().colour, glm::vec4(1, 1, 0.8f, 1));
    EXPECT_EQ(b->material().textureOffset(kMainTexture), glm::vec2(0, 0));

    RenderList list;
    list.build(w.drawn(), everything(), {}, RenderPass::View);
    // Both spheres stand at the origin, so their distances tie and they stay in the order of
    // creation: index 0 is "a". Colour and emission travel per instance, which lets one mesh be
    // drawn with different materials.
    ASSERT_EQ(list.instances().size(), 2u);
    EXPECT_EQ(list.instances()[0].colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(glm::vec3(list.instances()[1].emission), glm::vec3(2, 2, 1.5f));
}

// Going from kind to name and back for the whole range shows that no two kinds share a name and
// that none was left without one.
TEST(RenderMaterial, TextureKindsHaveNames) {
    for (int k = 0; k < kTextureKindCount; ++k) {
        const auto kind = static_cast<TextureKind>(k);
        EXPECT_EQ(textureKindFromName(textureKindName(kind)), kind);
    }
    EXPECT_EQ(textureKindFromName("zebra"), TextureKind::Zebra);
    // Names are matched by exact case, and an unknown name gives an empty optional instead of some
    // default kind.
    EXPECT_EQ(textureKindFromName("Zebra"), std::nullopt);
}

// The letters follow the order of creation, so the expected strings read directly: sorted by
// depth, and alphabetical wherever depths are equal.
TEST(RenderCamera, CamerasDrawByDepthThenCreation) {
    std::vector<Camera*> made;
    GameObject* hidden = nullptr;
    RenderScene w([&](Scene& s) {
        struct Make {
            const char* name;
            float depth;
        };
        const Make cameras[] = {
            // name  depth
            {"A", 0},    {"B", -1}, {"C", 0}, {"D", 2},  // disabled below
            {"E", 1},                                    // on an inactive object below
            {"F", kNaN},                                 // a NaN depth sorts as 0, keeping the order strict
            {"G", 1},
        };
        for (const Make& m : cameras) {
            Camera& c = s.create(m.name).addComponent<Camera>();
            c.setDepth(m.depth);
            // Indexed by position below: made[0] is "A", made[3] is "D" and made[4] is "E".
            // Changing the order of the table means changing those indices.
            made.push_back(&c);
        }
        made[3]->setEnabled(false);
        hidden = &made[4]->gameObject();
        hidden->setActive(false);
    });
    auto order = [&] {
        std::string names;
        for (Camera* c : w.world().cameras()) names += c->gameObject().name();
        return names;
    };
    // B has -1; A, C and F count as 0; G has 1. D and E are missing, one because its component is
    // disabled, the other because its object is inactive.
    EXPECT_EQ(order(), "BACFG");
    made[3]->setEnabled(true);
    hidden->setActive(true);
    EXPECT_EQ(order(), "BACFEGD") << "E was made before G: creation order among equal depths";
    // A new depth must count at the next query with no frame run in between: A moves from second
    // place to last.
    made[0]->setDepth(5);
    EXPECT_EQ(order(), "BCFEGDA");
}

TEST(RenderCamera, ProjectionStaysUsableForAnyNumbers) {
    struct Case {
        const char* why;
        float fov, nearPlane, farPlane, aspect;
    };
    const Case cases[] = {
        // why                        fov     near    far      aspect
        {"ordinary", 60, 0.3f, 1000, 16.0f / 9.0f},
        {"huge far clip", 60, 0.3f, 1e30f, 1},
        {"infinite far clip", 60, 0.3f, kInf, 1},
        {"far before near", 60, 10, 1, 1},
        {"zero near", 60, 0, 100, 1},
        {"NaN everything", kNaN, kNaN, kNaN, kNaN},
        {"zero-size screen", 60, 0.3f, 100, 0},
        {"fov past 180", 400, 0.3f, 100, 1},
        {"negative fov", -10, 0.3f, 100, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A GameObject without a scene is enough here, since the projection depends on the
        // camera's own numbers and the aspect passed in.
        GameObject holder(nullptr, "camera");
        Camera& camera = holder.addComponent<Camera>();
        camera.setFieldOfView(c.fov);
        camera.setNearClipPlane(c.nearPlane);
        camera.setFarClipPlane(c.farPlane);
        const glm::mat4 p = camera.projectionMatrix(c.aspect);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) ASSERT_TRUE(std::isfinite(p[i][j]));
        // Must hold even for a far plane set before the near one and for NaN in both: equal planes
        // would make the projection divide by zero.
        ASSERT_LT(camera.usableNear(), camera.usableFar());
        // A point between the usable planes lands inside the depth range.
        const float d = 0.5f * (camera.usableNear() + std::min(camera.usableFar(), 10 * camera.usableNear() + 1));
        const glm::vec4 clip = p * glm::vec4(0, 0, d, 1);
        EXPECT_GT(clip.w, 0.0f);
        EXPECT_GE(clip.z / clip.w, -1.0f);
        EXPECT_LE(clip.z / clip.w, 1.0f);
        EXPECT_LT((p * glm::vec4(0, 0, -d, 1)).w, 0.0f) << "behind the camera";
    }
}

TEST(RenderCamera, ViewLooksAlongTheCamerasForward) {
    GameObject holder(nullptr, "camera");
    Camera& camera = holder.addComponent<Camera>();
    holder.transform().setPosition({0, 0, -10});
    // The camera stands 10 m behind the origin and looks along +Z, so the origin comes out at z =
    // +10: in view space, forward is positive z.
    EXPECT_NEAR(glm::length(glm::vec3(camera.viewMatrix() * glm::vec4(0, 0, 0, 1)) - glm::vec3(0, 0, 10)), 0.0f, 1e-5f);
    holder.transform().setEulerAngles({0, 90, 0});  // turned right: now facing +X
    // This point is 10 m from the camera along +X, the way it now faces, so it must again lie
    // straight ahead. Turning the wrong way would give z = -10.
    const glm::vec3 v = glm::vec3(camera.viewMatrix() * glm::vec4(10, 0, -10, 1));
    EXPECT_NEAR(v.z, 10.0f, 1e-4f);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    holder.transform().setLocalScale({3, 3, 3});
    // If the scale of 3 went into the view matrix, this would read about 3.3.
    EXPECT_NEAR(glm::vec3(camera.viewMatrix() * glm::vec4(10, 0, -10, 1)).z, 10.0f, 1e-4f) << "scale is ignored";
    EXPECT_TRUE(camera.hasUsablePose());
    holder.transform().setPosition({kNaN, 0, 0});
    EXPECT_FALSE(camera.hasUsablePose());
}

TEST(RenderCamera, BlurSwitchFollowsTheComponent) {
    Camera* camera = nullptr;
    ScreenBlur* blur = nullptr;
    RenderScene w([&](Scene& s) {
        GameObject& o = s.create("camera");
        camera = &o.addComponent<Camera>();
        blur = &o.addComponent<ScreenBlur>();
    });
    EXPECT_EQ(camera->activeBlur(), blur);
    blur->setEnabled(false);
    // The component is still attached but disabled, and callers see null just as if there were
    // none, so one null check covers both.
    EXPECT_EQ(camera->activeBlur(), nullptr);

    struct Case {
        float radius, usable;
        int downsample;
    };
    // The rows bracket the usable range: 0 is raised to 0.5 and 1e9 is cut to 64, while 3 and 8
    // pass unchanged. The downsample follows the usable radius, not the raw one: NaN behaves as 8
    // and gives 4.
    const Case cases[] = {
        // radius  usable  downsample
        {8, 8, 4},     {3, 3, 2}, {0, 0.5f, 2},  // no blur at all is not offered: the pass is switched off instead
        {1e9f, 64, 4},                           // clamped to what the pass can spread
        {kNaN, 8, 4},                            // a broken number falls back to the default
    };
    for (const Case& c : cases) {
        // The radius is a plain field that takes any number. Clamping happens when it is read
        // through usableRadius, so one blur can be reused for the whole table.
        blur->radius = c.radius;
        EXPECT_EQ(blur->usableRadius(), c.usable);
        EXPECT_EQ(blur->downsample(), c.downsample);
    }
}

// The three lights are switched off in different ways, by component and by object, and the sun
// must pass to the next one in order of creation at once, with no frame run.
TEST(RenderLight, SunIsTheFirstActiveLight) {
    std::vector<Light*> lights;
    RenderScene w([&](Scene& s) {
        for (const char* name : {"first", "second", "third"}) lights.push_back(&s.create(name).addComponent<Light>());
        lights[1]->transform().setEulerAngles({90, 0, 0});
    });
    // Three lights are active at this point and the first wins, though the second is the one that
    // was turned.
    EXPECT_EQ(w.world().sun(), lights[0]);
    lights[0]->setEnabled(false);
    EXPECT_EQ(w.world().sun(), lights[1]);
    lights[0]->setEnabled(true);
    EXPECT_EQ(w.world().sun(), lights[0]) << "creation order, not the order they were enabled";
    lights[0]->gameObject().setActive(false);
    EXPECT_NEAR(glm::length(w.world().sun()->direction() - glm::vec3(0, -1, 0)), 0.0f, 1e-5f)
        << "pitched down 90 degrees, it shines straight down";
    // The light remains the sun although its rotation is unusable; just its direction is replaced.
    // The comparison is exact because the fallback is a constant and not a computed vector.
    lights[1]->transform().setEulerAngles({kNaN, 0, 0});
    EXPECT_EQ(w.world().sun()->direction(), glm::vec3(0, -1, 0)) << "a broken transform falls back to overhead";
}
