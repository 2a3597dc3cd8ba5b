// The garage: browsing, buying and choosing cars, the slide-in, and the camera
// that orbits on its own and follows a drag.
#include <cmath>
#include <glm/geometric.hpp>

#include "FrontendTestSupport.h"
#include "garage/GarageDragFlag.h"
#include "garage/GarageOrbitCamera.h"
#include "garage/GarageSpinDrag.h"
#include "state/StoreKeys.h"

using namespace blinker;
using namespace blinker::frontendtest;

namespace {

/// The menu with the garage open (PlayBtn) and one frame run.
struct GarageGame : Game {
    explicit GarageGame(const std::function<void(SettingsStore&)>& seed = {}) : Game(1, seed) {
        menu().PlayBtn();
        frames(1);
    }
    CarSelection& g() { return garage(); }
};

// Degrees around the vertical axis, 0 towards +z and 90 towards +x, with height ignored. The
// result jumps from 180 to -180, so the difference of two headings that may cross that point has
// to go through std::remainder.
float headingAround(const glm::vec3& from, const glm::vec3& centre) {
    const glm::vec3 d = from - centre;
    return glm::degrees(std::atan2(d.x, d.z));
}

float yawOf(const GameObject& object) { return object.transform().eulerAngles().y; }

}  // namespace

// Car 1 is used because car 0 is owned from the first opening and so could not be bought.
TEST(Garage, BuyingNeedsTheWholePriceAndNeverChargesForAnOwnedCar) {
    struct Case {
        const char* name;
        // An offset from the price, so -1 means one coin less than it costs; where ownedBefore is
        // set it is the amount itself, 900 coins.
        std::int64_t coins;
        bool ownedBefore;
        // Read like coins, except that a purchase is expected to leave 0.
        std::int64_t coinsAfter;
        bool ownedAfter;
        bool notice;
    };
    // Car 1's price comes from the catalogue; the coins are set relative to it below.
    const Case cases[] = {
        {"exactly enough", 0, false, 0, true, false},
        {"one coin short", -1, false, -1, false, true},
        {"already owned", 900, true, 900, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageGame game([&](SettingsStore& s) {
            // Ownership has to be in the store before the scene loads, as in a saved game.
            if (c.ownedBefore) s.setInt(keys::carOwned(1), 1);
        });
        CarSelection& g = game.g();
        g.nextCar();
        ASSERT_EQ(g.selectedCarIndex, 1);
        const std::int64_t price = g.Car[1].CarPrice;
        ASSERT_GT(price, 0);
        // The price is known once the garage is open, which is why the coins are written here and
        // not in the seed.
        const std::int64_t coins = c.ownedBefore ? c.coins : price + c.coins;
        game.store().setInt(keys::Coins, coins);
        g.purchaseCar();
        // Works out to 900 for the owned car, 0 after a purchase with the exact price, and price -
        // 1 when one coin was missing, so a refused purchase takes nothing.
        const std::int64_t wanted = c.ownedBefore ? c.coinsAfter : (c.ownedAfter ? 0 : price + c.coinsAfter);
        EXPECT_EQ(game.store().getInt(keys::Coins), wanted);
        EXPECT_EQ(game.store().getInt(keys::carOwned(1)) == 1, c.ownedAfter);
        EXPECT_EQ(g.notEnoughCash->activeSelf(), c.notice);
        EXPECT_EQ(g.CarPrice->text, c.ownedAfter ? std::string("Ready") : std::to_string(price));
        EXPECT_EQ(g.selectButton->gameObject().activeSelf(), c.ownedAfter);
        EXPECT_EQ(g.buyButton->gameObject().activeSelf(), !c.ownedAfter);
        EXPECT_EQ(g.lockIcon->activeSelf(), !c.ownedAfter);
        // Checked just where a purchase went through; it was made with exactly the price in hand,
        // so the label has to read 0.
        if (c.ownedAfter && !c.ownedBefore) {
            EXPECT_EQ(g.balanceText->text, "0");
        }
    }
}

// The second press comes at 1.0 s and the last check at 2.04 s. If that press started the two
// seconds again, the notice would still show until 3.0 s and the check would fail.
TEST(Garage, TheNoticeHidesTwoSecondsAfterTheFirstPressWhateverFollows) {
    GarageGame game;
    CarSelection& g = game.g();
    g.nextCar();
    // The store has no seed here, so there are too few coins for car 1 and the press is refused.
    g.purchaseCar();
    game.advance(1.0f);
    g.purchaseCar();
    EXPECT_TRUE(g.notEnoughCash->activeSelf());
    game.advance(1.04f);
    EXPECT_FALSE(g.notEnoughCash->activeSelf());
}

TEST(Garage, BrowsingHidesTheButtonThatWouldLeaveTheRangeAndChangesNothingStored) {
    GarageGame game;
    CarSelection& g = game.g();
    // The arrows are brought up to date frame by frame, so a frame has to pass after each move
    // before they are checked.
    game.frames(1);
    EXPECT_FALSE(g.previousButton->activeSelf());
    EXPECT_TRUE(g.nextButton->activeSelf());
    // Five steps lead from car 0 to car 5, the last one, where the next arrow has to go.
    for (int i = 0; i < 5; ++i) g.nextCar();
    game.frames(1);
    EXPECT_EQ(g.selectedCarIndex, 5);
    EXPECT_FALSE(g.nextButton->activeSelf());
    g.previousCar();
    game.frames(1);
    EXPECT_TRUE(g.previousButton->activeSelf());
    EXPECT_TRUE(g.nextButton->activeSelf());
    EXPECT_TRUE(g.smokeParticles[0]->activeSelf());
    // Car 4 is on show by now, yet the stored choice is still car 0: browsing alone does not write
    // it.
    EXPECT_EQ(game.store().getInt(keys::Cars), 0);
    for (int i = 0; i < CarSelection::CarCount; ++i) EXPECT_EQ(g.Car[i].Car->activeSelf(), i == 4);
}

// Two clicks on an end's arrow can both land before the next frame hides it, and
// BUY can come in that same frame: the garage still shows, prices and sells only
// the car at its end.
TEST(Garage, TwoQuickClicksPastAnEndStayOnTheEndCarAndBuyOnlyIt) {
    struct Case {
        const char* name;
        // One car short of the end, so the first click reaches the end and the second tries to
        // step past it: 4, 5, and then still 5.
        int from;
        void (CarSelection::*browse)();
        int end;
    };
    const Case cases[] = {
        {"past the last car", CarSelection::CarCount - 2, &CarSelection::nextCar, CarSelection::CarCount - 1},
        {"past the first car", 1, &CarSelection::previousCar, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr std::int64_t Coins = 1'000'000;
        GarageGame game([&](SettingsStore& s) {
            s.setInt(keys::Cars, c.from);
            s.setInt(keys::Coins, Coins);
        });
        CarSelection& g = game.g();
        game.frames(1);
        // Empties the log, so the search at the end of the case sees just what the clicks and the
        // purchase wrote.
        Log::get().take();
        (g.*c.browse)();
        (g.*c.browse)();
        // No frame runs between the clicks and this purchase, so the index must already be in
        // range without the help of a frame update.
        g.purchaseCar();
        const std::int64_t price = g.Car[c.end].CarPrice;
        const bool boughtNow = c.end != 0;  // car 0 is owned from the first opening
        // The first pass looks before any frame has run and the second after one. A garage that
        // put itself right in the next frame would pass the second and fail the first.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame ? "a frame later" : "in the same frame");
            EXPECT_EQ(g.selectedCarIndex, c.end);
            for (int i = 0; i < CarSelection::CarCount; ++i) EXPECT_EQ(g.Car[i].Car->activeSelf(), i == c.end) << i;
            EXPECT_EQ(g.CarPrice->text, "Ready");
            EXPECT_FALSE(g.lockIcon->activeSelf());
            EXPECT_TRUE(g.selectButton->gameObject().activeSelf());
            EXPECT_FALSE(g.buyButton->gameObject().activeSelf());
            EXPECT_EQ(game.store().getInt(keys::Coins), boughtNow ? Coins - price : Coins);
            EXPECT_EQ(game.store().getInt(keys::carOwned(c.end)), 1);
            // Looks at the key one past the end, 6 or -1 when there are six cars, since a purchase
            // with a stray index would mark that one as owned.
            EXPECT_EQ(game.store().getInt(keys::carOwned(c.end + (boughtNow ? 1 : -1))), 0) << "a car past the end";
            game.frames(1);
        }
        // Stores the car on show, which must be the one at the end and not an index beyond it.
        g.showSelectedCar();
        EXPECT_EQ(game.store().getInt(keys::Cars), c.end);
        // Clicks past the end must not be reported as a set-up fault either; staying in range by
        // way of a logged error is not enough.
        for (const std::string& line : Log::get().take())
            EXPECT_EQ(line.find("set-up fault"), std::string::npos) << line;
    }
}

TEST(Garage, ReopeningShowsTheStoredCarSlidingInAgainAndSelectStoresTheShownOne) {
    GarageGame game([](SettingsStore& s) {
        s.setInt(keys::Cars, 2);
        // Car 3 is owned, so the last step selects a car the player already has.
        s.setInt(keys::carOwned(3), 1);
    });
    CarSelection& g = game.g();
    MenuManager& menu = game.menu();
    EXPECT_EQ(g.selectedCarIndex, 2);
    // Moves to car 3 without selecting it, so reopening the garage has to go back to the stored
    // car 2.
    g.nextCar();
    menu.BackBtnCarSelection();
    menu.PlayBtn();
    game.frames(1);
    EXPECT_EQ(g.selectedCarIndex, 2);
    const glm::vec3 start = g.slideStart->transform().position();
    const glm::vec3 end = g.slideEnd->transform().position();
    const glm::vec3 at = g.Car[2].Car->transform().position();
    // One frame into the slide the car is still nearer to its start than to its mark, which shows
    // that reopening started the slide again.
    EXPECT_LT(glm::distance(at, start), glm::distance(at, end));
    // A frame of half a second or more puts the car straight on its mark.
    game.engine.frame(0.5f);
    EXPECT_LT(glm::distance(g.Car[2].Car->transform().position(), end), 1e-4f);

    g.nextCar();
    g.showSelectedCar();
    EXPECT_EQ(game.store().getInt(keys::Cars), 3);
}

TEST(Garage, TheCameraOrbitsOnItsOwnAtTwentyDegreesASecondAtTheSlidersDistance) {
    GarageGame game;
    GameObject& camera = *game.menu().MainCamera;
    GarageOrbitCamera& orbit = *camera.getComponent<GarageOrbitCamera>();
    EXPECT_TRUE(orbit.enabled());
    EXPECT_FLOAT_EQ(orbit.distanceSlider->value, GarageOrbitCamera::StartDistance);
    const glm::vec3 centre = orbit.target->transform().position();
    const float before = headingAround(camera.transform().position(), centre);
    game.advance(1.0f);
    const float after = headingAround(camera.transform().position(), centre);
    // The remainder gives the shortest signed turn, so crossing the jump does no harm: from 170 to
    // -170 the plain difference is -340, which becomes 20.
    EXPECT_NEAR(std::remainder(after - before, 360.0f), 20.0f, 0.5f);
    // The slider's distance is measured along the ground, so the camera's height is taken out
    // before the length is compared.
    glm::vec3 flat = camera.transform().position() - centre;
    flat.y = 0.0f;
    EXPECT_NEAR(glm::length(flat), GarageOrbitCamera::StartDistance, 1e-3f);
    orbit.distanceSlider->setValue(6.0f);
    // The camera takes up the new distance in its next update, so a frame is needed before
    // measuring.
    game.frames(1);
    flat = camera.transform().position() - centre;
    flat.y = 0.0f;
    EXPECT_NEAR(glm::length(flat), 6.0f, 1e-3f);
}

TEST(Garage, ADragSpinsTheTurntableFromItsFourthHeldFrameAndPausesTheOrbitUntilRelease) {
    GarageGame game;
    GarageSpinDrag& spin = *game.menu().garage->getComponent<GarageSpinDrag>();
    GameObject& table = *spin.target;
    GameObject& camera = *game.menu().MainCamera;
    const glm::vec3 centre = camera.getComponent<GarageOrbitCamera>()->target->transform().position();
    glm::vec2 p{640.0f, 330.0f};
    const float startYaw = yawOf(table);
    // The press is held frame 1. Frames 2 and 3 move the pointer without turning the table, and
    // frame 4 is the first that may spin it.
    game.frames(1, [&](Input& in) {
        in.mouseMove(p);
        in.mouseDown(p);
    });
    for (int held = 2; held <= 3; ++held) {
        p.x += 40.0f;
        game.frames(1, [&](Input& in) { in.mouseMove(p); });
        EXPECT_FLOAT_EQ(yawOf(table), startYaw) << "held frame " << held;
        EXPECT_FALSE(GarageOrbitCamera::isDrag);
    }
    // This flag is already set by the third held frame while isDrag is still false, so the two do
    // not change together.
    EXPECT_TRUE(GarageDragFlag::dragging(&game.scene()));
    // Recorded before the fourth held frame, so the later comparison covers that frame too. At 20
    // degrees a second a running orbit would turn 0.4 degrees in each 0.02 s frame, 1.6 over the
    // four, far beyond the tolerance.
    const float orbitHeading = headingAround(camera.transform().position(), centre);
    p.x += 40.0f;
    game.frames(1, [&](Input& in) { in.mouseMove(p); });
    EXPECT_TRUE(GarageOrbitCamera::isDrag);
    EXPECT_GT(std::fabs(std::remainder(yawOf(table) - startYaw, 360.0f)), 1.0f);
    for (int i = 0; i < 3; ++i) {
        p.x += 40.0f;
        game.frames(1, [&](Input& in) { in.mouseMove(p); });
    }
    EXPECT_NEAR(headingAround(camera.transform().position(), centre), orbitHeading, 1e-3f);

    // Released: the orbit resumes in the same frame and the spin fades.
    game.frames(1, [&](Input& in) { in.mouseUp(p); });
    EXPECT_FALSE(GarageOrbitCamera::isDrag);
    EXPECT_FALSE(GarageDragFlag::dragging(&game.scene()));
    // The sign of the speed depends on the direction of the drag, so sizes are compared: after a
    // second less than a fifth may be left.
    const float fading = std::fabs(spin.speed);
    game.advance(1.0f);
    EXPECT_LT(std::fabs(spin.speed), fading * 0.2f);
    EXPECT_EQ(spin.holdTimer, 0.0f);
}

TEST(Garage, ADragLeftUnfinishedEndsWithItsScene) {
    GarageGame game;
    // Sets the flag directly, with no pointer held down, so no release can follow to clear it.
    game.scene().findComponent<GarageDragFlag>()->dragMoved();
    EXPECT_TRUE(GarageDragFlag::dragging(&game.scene()));
    // The menu is left mid-drag (no end-of-drag event) and opened again.
    ASSERT_TRUE(game.engine.scenes().loadNow(1));
    game.menu().PlayBtn();
    game.frames(1);
    EXPECT_FALSE(GarageDragFlag::dragging(&game.scene())) << "a new scene starts without a drag";
    // Looked up after the load, because components of the earlier scene are gone with it.
    GarageSpinDrag& spin = *game.menu().garage->getComponent<GarageSpinDrag>();
    GameObject& table = *spin.target;
    const float startYaw = yawOf(table);
    glm::vec2 p{640.0f, 330.0f};
    game.frames(1, [&](Input& in) {
        in.mouseMove(p);
        in.mouseDown(p);
    });
    // The press and these five moves make six held frames, enough to pass the fourth, where a spin
    // begins.
    for (int held = 0; held < 5; ++held) {
        p.x += 40.0f;
        game.frames(1, [&](Input& in) { in.mouseMove(p); });
    }
    EXPECT_GT(std::fabs(std::remainder(yawOf(table) - startYaw, 360.0f)), 1.0f) << "a new drag still spins the table";
}

TEST(Garage, ASecondFingerStopsTheSpinAtOnce) {
    GarageGame game;
    GarageSpinDrag& spin = *game.menu().garage->getComponent<GarageSpinDrag>();
    // The speed is given by hand. Fading alone would leave some of it after a single 0.02 s frame,
    // so an exact 0 shows that the second finger stopped it.
    spin.speed = 3.0f;
    game.frames(1, [](Input& in) {
        in.touchDown(1, {600.0f, 330.0f});
        in.touchDown(2, {700.0f, 330.0f});
    });
    EXPECT_EQ(spin.speed, 0.0f);
    EXPECT_EQ(spin.lastTouch, 2);
    game.frames(1, [](Input& in) { in.touchUp(2, {700.0f, 330.0f}); });
    EXPECT_EQ(spin.lastTouch, 1);
}

TEST(Garage, AStoredCarOutsideTheListShowsNoCarAndTheIndexComesBackInRange) {
    // Stands before the game is made, because the stored index 9 is used as soon as the garage
    // opens and the faults it logs are expected here.
    const ExpectSetupFaults pastTheList;
    GarageGame game([](SettingsStore& s) { s.setInt(keys::Cars, 9); });
    CarSelection& g = game.g();
    for (int i = 0; i < CarSelection::CarCount; ++i) EXPECT_FALSE(g.Car[i].Car->activeSelf());
    game.frames(1);
    EXPECT_EQ(g.selectedCarIndex, CarSelection::CarCount - 1);
    // The index is back in range but no car was shown for 9, so the car has to be selected for its
    // model to appear.
    g.selectCar(g.selectedCarIndex);
    EXPECT_TRUE(g.Car[5].Car->activeSelf());
}

TEST(Garage, ThePricePillAndTheCardsUseWordsAPlayerKnows) {
    GarageGame game;
    CarSelection& g = game.g();
    // The pill holds two texts: CarPrice keeps the plain value that the other tests read, and
    // PriceShown carries the words that are drawn.
    GameObject& pill = *g.CarPrice->gameObject().parent();
    const Text& shown = *pill.findChild("PriceShown")->getComponent<Text>();
    // Car 0 is owned from the first opening: its own text says "Ready", the pill "Owned".
    EXPECT_EQ(g.CarPrice->text, "Ready");
    EXPECT_EQ(shown.text, "Owned");
    EXPECT_EQ(g.CarPrice->color.a, 0.0f) << "only one of the two is drawn";
    g.nextCar();
    // PriceShown follows CarPrice in a later update, so a frame has to pass before it is read.
    game.frames(1);
    EXPECT_EQ(shown.text, std::to_string(g.Car[1].CarPrice)) << "a price shows as it is";
    // Every card gives power in kW, a figure between a small hatch's and a sports car's.
    for (std::size_t i = 0; i < g.Car.size(); ++i) {
        SCOPED_TRACE(i);
        GameObject& card = *g.Car[static_cast<std::int64_t>(i)].CarProperties;
        std::vector<std::string> values;
        for (const auto& child : card.children())
            if (child->name() == "Value") values.push_back(child->getComponent<Text>()->text);
        ASSERT_EQ(values.size(), 3u);
        // The values are gathered in the order of the card's children, so power has to stay the
        // second of the three.
        const std::string& power = values[1];
        EXPECT_NE(power.find(" kW"), std::string::npos) << power;
        EXPECT_EQ(power.find("Nm"), std::string::npos) << power;
        // std::stoi reads the leading number and stops at the space, so "85 kW" gives 85; a text
        // that does not begin with a number throws and fails the test.
        const int kw = std::stoi(power);
        EXPECT_GT(kw, 40);
        EXPECT_LT(kw, 600);
    }
}
