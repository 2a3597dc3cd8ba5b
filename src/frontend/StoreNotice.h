// The menu's word to the player about the progress file: once, after a damaged
// file was salvaged ("Your progress file was damaged; 12 of 14 values were
// recovered"), and for as long as progress cannot be saved, why. A strip along
// the foot of every menu screen; it takes no touch, so nothing under it is lost.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class StoreNotice : public Behaviour<StoreNotice> {
public:
    static constexpr const char* typeName = "StoreNotice";

    Ref<GameObject> strip;  ///< shown while there is something to say
    Ref<Text> message;
    /// The salvage this menu visit tells of: taken from the store at the start, so
    /// it is told once, and kept until the menu closes.
    std::string damage;

    /// "Your progress file was damaged; 12 of 14 values were recovered".
    static std::string damageWords(const SettingsStore::Salvage& salvage);
    /// "Progress cannot be saved: the disk is full. ..."
    static std::string troubleWords(const SettingsStore::SaveTrouble& trouble);

    void Start() override;
    void Update() override;

    static void reflect(Reflect<StoreNotice, ClassInfo>& r);
};

}  // namespace blinker
