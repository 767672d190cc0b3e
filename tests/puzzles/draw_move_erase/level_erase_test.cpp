// Erase levels: when enough is erased (strictly more in the single mode, at
// least in the multi modes), only once the finger is up, one picture after
// another for LevelMultiErase, and the mesh eraser's false move per release.

#include "puzzles/draw_move_erase/level_erase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "puzzles/draw_move_erase/level_multi_erase.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

class LevelEraseTest : public PuzzleTest {
protected:
    // No level manager registers the popups here; the hint hand needs the HUD.
    LevelEraseTest() { popups.manager->Init(nullptr); }

    // A 10 × 10 picture whose first `transparent` pixels are clear from the
    // start, so that its erased fraction is transparent ÷ 100 without a stroke.
    Erase2D* pictureWith(int transparent, engine::Vec3 at = {0, 1, 0}) {
        std::vector<engine::Rgba8> pixels(100, engine::Rgba8{200, 100, 50, 255});
        for (int i = 0; i < transparent; ++i) pixels[static_cast<std::size_t>(i)] = {};
        engine::GameObject& o = object("Picture" + std::to_string(++pictures), at);
        o.addComponent<engine::SpriteRenderer>()->setSprite(
            engine::Sprite::whole(std::make_shared<engine::Texture>(10, 10, pixels)));
        o.addComponent<engine::BoxCollider2D>()->setSize({0.1f, 0.1f});
        return o.addComponent<Erase2D>();
    }
    template <class L>
    L& level() {
        engine::GameObject& root = engine.createObject("Level");
        root.setActive(false);
        L* l = root.addComponent<L>();
        return *l;
    }
    // A tap somewhere that hits nothing: a release with the finger up again.
    void release() {
        const std::int64_t f = engine.frameCount() + 1;
        tapAt(f, {2, -4, 0});
        runTo(f + 3);
    }
    int pictures = 0;
};

// Exactly the threshold: the single mode wants more, the multi modes accept it.
TEST_F(LevelEraseTest, ExactlyTheTargetWinsOnlyInTheMultiModes) {
    struct Case {
        const char* mode;
        bool wins;
    };
    for (Case k : {Case{"single", false}, Case{"LevelErase multi", true}, Case{"LevelMultiErase", true}}) {
        SCOPED_TRACE(k.mode);
        Erase2D* picture = pictureWith(25);
        LevelBase* won = nullptr;
        if (std::string(k.mode) == "LevelMultiErase") {
            auto& l = level<LevelMultiErase>();
            l.multiErase2D = {picture};
            l.targetRemove = 0.25f;
            l.completeDatas.resize(1);
            l.gameObject().setActive(true);
            won = &l;
        } else {
            auto& l = level<LevelErase>();
            l.isMulti = std::string(k.mode) != "single";
            if (l.isMulti)
                l.multiErase2D = {picture};
            else
                l.erase2D.reset(picture);
            l.targetRemove = 0.25f;
            l.gameObject().setActive(true);
            won = &l;
        }
        release();  // the eraser measures 0.25 on the release
        EXPECT_FLOAT_EQ(picture->count, 0.25f);
        EXPECT_EQ(won->endLevel, k.wins);
        engine.destroy(won->gameObject());
        engine.destroy(picture->gameObject());
        run(1);
    }
}

TEST_F(LevelEraseTest, TheSingleModeGivesNoVerdictWhileTheFingerIsDown) {
    Erase2D* picture = pictureWith(80);
    auto& l = level<LevelErase>();
    l.erase2D.reset(picture);
    l.targetRemove = 0.5f;
    int won = 0;
    l.winData.winAction.add([&won] { ++won; });
    l.gameObject().setActive(true);
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {2, -4, 0});
    runTo(f + 1);
    picture->Check();  // erased far past the target while the finger is down
    runTo(f + 20);
    EXPECT_FALSE(l.isDone);
    upAt(f + 20, {2, -4, 0});
    runTo(f + 22);
    EXPECT_TRUE(l.isDone);
    EXPECT_TRUE(l.endLevel);
    EXPECT_EQ(won, 1);
    // The picture vanishes.
    EXPECT_EQ(picture->m_Texture->width(), 1);
    EXPECT_THAT(sounds(), testing::Contains("effect:correct"));
    EXPECT_THAT(haptics(), testing::Contains("SoftImpact"));
}

TEST_F(LevelEraseTest, TheMultiModeWantsEveryPictureErased) {
    Erase2D* done = pictureWith(100);
    Erase2D* untouched = pictureWith(0, {1, 1, 0});
    auto& l = level<LevelErase>();
    l.isMulti = true;
    l.multiErase2D = {done, untouched};
    l.targetRemove = 0.5f;
    l.gameObject().setActive(true);
    release();
    release();
    EXPECT_FALSE(l.isDone);
    EXPECT_TRUE(done->gameObject().activeSelf());
}

TEST_F(LevelEraseTest, LevelMultiEraseTakesOneReleasePerPictureInOrder) {
    // Every picture is past the threshold from the start; still one release each.
    Erase2D* first = pictureWith(100, {-1, 1, 0});
    Erase2D* second = pictureWith(100, {0, 1, 0});
    Erase2D* third = pictureWith(100, {1, 1, 0});
    auto& l = level<LevelMultiErase>();
    l.multiErase2D = {first, second, third};
    l.targetRemove = 0.9f;
    l.completeDatas.resize(3);
    std::vector<int> done;
    for (int i = 0; i < 3; ++i) l.completeDatas[static_cast<std::size_t>(i)].completeAction.add([&done, i] {
        done.push_back(i);
    });
    l.gameObject().setActive(true);
    // Only the current picture can be erased.
    EXPECT_TRUE(first->enabled());
    EXPECT_FALSE(second->enabled());
    EXPECT_FALSE(second->getComponent<engine::Collider2D>()->enabled());

    release();
    EXPECT_THAT(done, testing::ElementsAre(0));
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_TRUE(second->enabled());
    EXPECT_TRUE(second->getComponent<engine::Collider2D>()->enabled());
    EXPECT_EQ(second->count, 0);
    EXPECT_FALSE(l.isDone);
    release();
    EXPECT_THAT(done, testing::ElementsAre(0, 1));
    EXPECT_FALSE(l.isDone);
    release();
    EXPECT_THAT(done, testing::ElementsAre(0, 1, 2));
    EXPECT_TRUE(l.isDone);
    EXPECT_TRUE(l.endLevel);
    EXPECT_EQ(l.currentIndex, 3);
}

// The mesh eraser, not yet erased enough: each release is one false move, and
// the third opens the hint hand even when the hint was revealed.
TEST_F(LevelEraseTest, TheMeshEraserCountsOneFalseMovePerRelease) {
    engine::GameObject& quad = object("Quad", {0, 1, 0});
    quad.setActive(false);
    quad.addComponent<engine::SpriteRenderer>()->setSprite(picture(16, 16, {255, 255, 255, 255}));
    quad.addComponent<engine::QuadCollider>();
    auto* mesh = quad.addComponent<Erase>();
    quad.setActive(true);
    auto& l = level<LevelErase>();
    l.erase.reset(mesh);
    l.targetRemove = 0.5f;
    l.isShowHint = true;
    l.gameObject().setActive(true);

    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {2, -4, 0});
    upAt(f + 5, {2, -4, 0});
    runTo(f + 15);  // the level keeps running after the lift
    EXPECT_EQ(mistakes(), 1);
    release();
    EXPECT_EQ(count("show tutorial"), 0);
    release();
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(count("show tutorial"), 1);
    EXPECT_FALSE(l.isDone);
}

TEST_F(LevelEraseTest, TheMeshEraserPastTheTargetWins) {
    engine::GameObject& quad = object("Quad", {0, 1, 0});
    quad.setActive(false);
    quad.addComponent<engine::SpriteRenderer>()->setSprite(picture(16, 16, {255, 255, 255, 255}));
    quad.addComponent<engine::QuadCollider>();
    auto* mesh = quad.addComponent<Erase>();
    mesh->erSize = 40;
    quad.setActive(true);
    auto& l = level<LevelErase>();
    l.erase.reset(mesh);
    l.targetRemove = 0.5f;
    l.gameObject().setActive(true);
    engine::RaycastHit centre;
    centre.textureCoord = {0.5f, 0.5f};
    mesh->UpdateTexture(centre);
    EXPECT_EQ(mesh->count, 1);
    release();
    EXPECT_TRUE(l.isDone);
    EXPECT_EQ(mistakes(), 0);
}

}  // namespace
}  // namespace puzzles_test
