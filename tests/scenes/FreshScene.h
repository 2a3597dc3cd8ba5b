// A delayed scene change seen from after it: the controller that asked for it
// went with its scene, and the scene now loaded is a fresh one with a
// controller of its own. A reload of the same scene number is told from no
// load at all only this way.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "state/SceneNumbers.h"

namespace blinker {

/// `asked` is the controller that asked for the change (a Ref taken before it).
/// Scene `number` must be loaded new: the menu with its MenuManager, or a
/// driving scene whose `Controller::instance` is a new controller of that scene.
template <class Controller>
void expectFreshScene(Engine& engine, const Ref<Controller>& asked, int number) {
    ASSERT_NE(engine.scene(), nullptr);
    EXPECT_EQ(engine.scene()->number(), number);
    EXPECT_EQ(asked.get(), nullptr) << "the controller that asked for the change is still there: its scene never went";
    if (number == MenuSceneNumber) {
        EXPECT_NE(engine.scene()->findComponent("MenuManager"), nullptr) << "the menu runs no MenuManager";
        return;
    }
    Controller* fresh = Controller::instance.get();
    ASSERT_NE(fresh, nullptr) << "no controller started in the new scene";
    EXPECT_EQ(fresh->scene(), engine.scene()) << "the controller in the slot is not the new scene's";
}

}  // namespace blinker
