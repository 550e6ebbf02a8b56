/*
 * Turns ByteBrew calls into JSON records and hands them to AnalyticsSink. Each event method builds
 * an ordered object with a type and a name, then passes it through one helper that marks it as a
 * ByteBrew record. A single atomic flag holds whether start-up ran; the event methods do not
 * consult it, so they emit before Initialize as well.
 */
#include "services/analytics/ByteBrewService.h"

#include <atomic>

#include "services/analytics/AnalyticsSink.h"

namespace services {

namespace {
std::atomic<bool> g_initialized{false};

void EmitByteBrew(nlohmann::ordered_json event) {
    AnalyticsSink::Emit(AnalyticsService::ByteBrew, std::move(event));
}
}  // namespace

void ByteBrewService::Initialize() {
    g_initialized = true;
}
bool ByteBrewService::Initialized() {
    return g_initialized;
}
void ByteBrewService::Reset() {
    g_initialized = false;
}

void ByteBrewService::NewCustomEvent(std::string_view name) {
    EmitByteBrew({{"type", "custom_event"}, {"name", name}});
}

void ByteBrewService::NewCustomEvent(std::string_view name, const TextParams& params) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The list is created as an array, so each push adds a pair such as ["level", "5"]. Empty
    // parameters give [], and repeated keys are all kept.
    for (const auto& [key, value] : params) list.push_back({key, value});
    EmitByteBrew({{"type", "custom_event"}, {"name", name}, {"params", std::move(list)}});
}

void ByteBrewService::NewProgressionEvent(ByteBrewProgression status, std::string_view environment,
                                          std::string_view stage, double value) {
    // Whatever is not Started is written as "completed", so a further enumerator would need its
    // own branch.
    const char* s = status == ByteBrewProgression::Started ? "started" : "completed";
    EmitByteBrew({{"type", "progression_event"},
                  {"name", std::string("progression:") + s},
                  {"status", s},
                  {"environment", environment},
                  {"stage", stage},
                  {"value", value}});
}

void ByteBrewService::SetCustomData(std::string_view key, int32_t value) {
    EmitByteBrew({{"type", "user_attribute"},
                  {"name", "user_attribute:" + std::string(key)},
                  {"key", key},
                  {"value", value}});
}

void ByteBrewService::SetCustomData(std::string_view key, std::string_view value) {
    EmitByteBrew({{"type", "user_attribute"},
                  {"name", "user_attribute:" + std::string(key)},
                  {"key", key},
                  {"value", value}});
}

}  // namespace services
