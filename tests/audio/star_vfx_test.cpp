/*
 * Follows the shipped star from its asset file to its own end, frame by frame: small at first,
 * then fading, then gone. It sets up its own engine, with both sets of components registered
 * before Assets is built, so that the file's components can be made.
 */
#include <gtest/gtest.h>

#include "audio/sound_asset.h"
#include "audio/vfx_lifetime.h"
#include "audio/vfx_manager.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/builtin/engine_components.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/sprite_renderer.h"
#include "ui/effects_registration.h"

namespace {

// The shipped star, read with the engine's and the effects' registrations.
TEST(StarVfxTest, TheShippedStarPopsFadesAndEndsItself) {
    engine::setConsoleLogging(false);
    engine::Engine eng;
    engine::ComponentRegistry registry;
    engine::registerEngineComponents(registry);
    registerEffectsComponents(registry);
    engine::Catalogue catalogue;
    catalogue.addResource("Vfx/Star", {"vfx/Star.json", ""});
    auto assets = std::make_shared<engine::Assets>(eng, std::string(BT_SOURCE_DIR) + "/assets", catalogue,
                                                   engine::AssetsOptions{}, registry);
    eng.setService(assets);

    auto star = VfxManager::GetVfx(VfxManager::Star);
    ASSERT_TRUE(star);
    engine::GameObject& copy = star->instantiate(eng);
    // Turns false once the object is destroyed, which the plain reference cannot show.
    engine::Ref<engine::GameObject> ref(&copy);
    auto* sprite = copy.getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sprite && sprite->sprite());
    eng.tick();
    eng.tick();
    EXPECT_LT(copy.transform().localScale().x, 1);  // popping in
    for (int i = 0; i < 40 && ref; ++i) eng.tick();
    // At most 42 frames have passed. The star must still exist here, since `sprite` belongs to it.
    ASSERT_TRUE(ref);
    EXPECT_LT(sprite->color().a, 1);  // fading out
    // Ends at 62 frames, just over a second, by which time the star must have destroyed itself.
    for (int i = 0; i < 20; ++i) eng.tick();
    EXPECT_FALSE(ref);

    // Both shares are dropped while the engine and the registry still exist.
    eng.setService<engine::Assets>(nullptr);
    assets.reset();
    engine::setConsoleLogging(true);
}

}  // namespace
