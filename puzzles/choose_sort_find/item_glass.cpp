#include "puzzles/choose_sort_find/item_glass.h"

void ItemGlass::OnSelect() {
    ItemDrag::OnSelect();
    // The later pop decides the size: the glass ends at twice its own.
    popScaleTo(initScale * 2.0f);
}
