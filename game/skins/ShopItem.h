#pragma once
#include <string>

#include "engine/reflect/Reflect.h"

/// Something the player unlocks; the store alone says whether it is.
struct ShopItem {
    /// Store key of the unlock flag (integer 1 = unlocked).
    std::string prefKey;
    /// Run-time copy of the stored flag; refreshed from the store before use.
    bool isUnlocked = false;

    /// Reads the stored flag into isUnlocked and returns it.
    bool RefreshUnlocked();
    /// Writes the unlock flag and marks the item unlocked.
    void StoreUnlocked();

    template <class T>
    static void ReflectShopItem(engine::Reflector<T>& r) {
        r.Field("prefKey", static_cast<std::string T::*>(&ShopItem::prefKey));
    }
};
