/*
 * Binds the progress types to the names that scene files use for them and their members. Most
 * entries fill a member directly; the level-text table instead arrives as a text asset and goes
 * through a setter that keeps just its text.
 */
#include "progress/progress_registry.h"

#include <memory>

#include "platform/engine/assets/asset.h"
#include "platform/engine/assets/registry.h"
#include "progress/config_level.h"
#include "progress/localize_manager.h"
#include "progress/remote_config_control.h"

void registerProgressComponents(engine::ComponentRegistry& registry) {
    registry.registerRecord<ConfigLevel>("ConfigLevel")
        .field("EnableLevelBonus", &ConfigLevel::EnableLevelBonus)
        .field("StageOrder", &ConfigLevel::StageOrder);

    registry.add<LocalizeManager>("LocalizeManager")
        .property<std::shared_ptr<const engine::TextAsset>>(
            "textAsset",
            [](LocalizeManager& texts, std::shared_ptr<const engine::TextAsset> table) {
                // The text is copied, so the component does not hold on to the asset; a null asset
                // clears the text.
                texts.textAsset = table ? table->text() : std::string();
            })
        .field("textAssetName", &LocalizeManager::textAssetName)
        .field("systemLanguage", &LocalizeManager::systemLanguage);

    registry.add<RemoteConfigControl>("RemoteConfigControl")
        .field("configVersion", &RemoteConfigControl::configVersion)
        .field("interstitialCappingTime", &RemoteConfigControl::interstitialCappingTime);
}
