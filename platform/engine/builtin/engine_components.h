#pragma once
// Makes the engine's components usable from scene and level files: each is
// registered with the asset builder under its class name, with its authored
// fields by lowerCamel names and the operations callback lists may call (the
// table is in docs/asset-format.md). Also registers the value kinds those
// fields use, for game components too:
//   - std::shared_ptr<Sprite>: a sprite description (docs/sprite-format.md),
//     drawn while the file is read and shared by every copy built from it;
//   - std::shared_ptr<Texture>: the same, keeping only the picture (strip materials);
//   - std::shared_ptr<const SkeletonData>: a skeleton file's path under the
//     assets folder, loaded with its sprites while the file is read;
//   - std::shared_ptr<const TextAsset>: a text file's path under the assets
//     folder, read whole while the file is read;
//   - std::shared_ptr<const AudioClip>: a sound description file's path under
//     the assets folder (docs/audio.md), synthesised while the file is read;
//   - SortingLayerName: one of the known sorting layers;
//   - the enums Ease, LoopType, TweenAnimationKind, MaskInteraction,
//     MaterialLook, CanvasRenderMode, TextAnchor, ImageType and LineTextureMode
//     by their names, and the record Material.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/media_source.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/animation/tween_color.h"

namespace engine {

// A sorting layer as a file names it.
struct SortingLayerName {
    std::string name;
};

struct EngineComponentsOptions {
    // Draws the text, emoji and PNG sprites files describe, on the loaders'
    // worker threads, so it must be thread-safe. Held weakly: the caller keeps
    // it alive (as the engine's media service). Without one only shapes can be
    // made; other sprites fail the file with the null source's message.
    std::shared_ptr<MediaSource> media;
    // The sorting layer names files may use; the engine's standard table by default.
    std::vector<std::string> sortingLayers;
};

// Registers every engine component, the value kinds above, and the engine's
// colour targets (registerEngineColorTargets). Call at start-up, before the
// first load.
void registerEngineComponents(ComponentRegistry& registry,
                              const EngineComponentsOptions& options = {});

// The enum "Ease" under the names of easeName() ("Linear", "OutBack" …), as
// asset files write them. registerEngineComponents() includes it.
void registerEaseNames(ComponentRegistry& registry);

// Lets fades and colour tweens reach CanvasGroup, SpriteRenderer, Image, Text
// and the skeletons, tried in that order on an object (a group fades all it
// holds). Main thread, at start-up.
void registerEngineColorTargets(TweenColorTargets& targets = TweenColorTargets::global());

}  // namespace engine
