#pragma once
// A long scrolling list that makes only the rows in view. It sits on a
// ScrollView's object and asks its owner for the height and width of each row
// (canvas units) and to fill a row object with the content of an index. Rows
// that scroll out of view are kept and handed to the indices that scroll in,
// so the owner's fill must set everything a row shows and does (a click
// action included) rather than add to it.
//
// Row objects come from `makeItem` when it is set, else from the resource
// prefab `itemPrefab` built under the content. Rows stack from the top of the
// content, which is made as tall as all of them.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

class RecyclingList : public Component {
public:
    std::function<int(int index)> heightItem;
    std::function<int(int index)> widthItem;
    std::function<void(int index, GameObject& row)> fillItem;
    // Makes one row object under `content`; optional.
    std::function<GameObject*(GameObject& content)> makeItem;
    // Resource path of the row prefab, used when makeItem is not set.
    std::string itemPrefab;

    // Starts over with `count` rows: every row in view is filled again.
    void init(int count);
    int count() const { return count_; }
    // Lays out the content and the rows in view now (also done every late update).
    void refresh(Vec2 screenSize);
    // The row objects in view by index.
    const std::map<int, Ref<GameObject>>& visibleRows() const { return shown_; }
    // Top of a row below the content's top, canvas units.
    float rowTop(int index) const;
    float contentHeight() const { return tops_.empty() ? 0 : tops_.back(); }

    std::string typeName() const override { return "RecyclingList"; }

protected:
    void lateUpdate() override;

private:
    RectTransform* contentRect() const;
    RectTransform* viewportRect() const;
    GameObject* takeRow(GameObject& content);
    int count_ = 0;
    // tops_[i]: top of row i; tops_[count_]: the whole height.
    std::vector<float> tops_;
    std::vector<float> widths_;
    std::map<int, Ref<GameObject>> shown_;
    std::vector<Ref<GameObject>> pool_;
    bool failed_ = false;
};

}  // namespace engine
