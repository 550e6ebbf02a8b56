// Every test builds an engine whose assets render the same synthesised sounds again; the tests
// share the finished clips (the cache is keyed by the whole recipe, so a changed recipe renders).
#include <gtest/gtest.h>

#include "engine/audio/Synth.h"

namespace {
class SynthCacheOn : public ::testing::Environment {
public:
    void SetUp() override { engine::SetSynthCache(true); }
    void TearDown() override { engine::SetSynthCache(false); }
};
const auto* const kSynthCache = ::testing::AddGlobalTestEnvironment(new SynthCacheOn);
}  // namespace
