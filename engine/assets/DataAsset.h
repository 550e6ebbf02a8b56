#pragma once
// Base of authored data assets (catalogues, tuning values): loaded once from assets/ by name,
// owned by the asset database, shared by everything that refers to them.
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class DataAsset : public Object {
public:
    ~DataAsset() override = default;
    virtual std::string_view TypeName() const = 0;
    /// Asset name (its file name without folder and extension).
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Runs once its fields are read (decode, render, derive); a non-empty text fails the load.
    virtual std::string Loaded(const std::string& /*assetsRoot*/) { return {}; }

private:
    std::string name_;
};

}  // namespace engine
