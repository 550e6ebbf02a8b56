/*
 * Starts one routine per requested entry, which waits out the entry's delay and then invokes its
 * event. The enable and start triggers go through Fire, which picks the whole list or the single
 * entry at eventIndex; outside callers may use DoEvents or either DoEvent directly. Requests are
 * ignored while the component is inactive, and disabling it stops the routines still waiting.
 */
#include "game/behaviours/EventWithDelay.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(EventWithDelay);

void EventWithDelay::Reflect(engine::Reflector<EventWithDelay>& r) {
    r.Field("triggerOnStart", &EventWithDelay::triggerOnStart);
    r.Field("triggerOnEnable", &EventWithDelay::triggerOnEnable);
    r.Field("all", &EventWithDelay::all);
    r.Field("eventIndex", &EventWithDelay::eventIndex);
    r.Field("events", &EventWithDelay::events);
    r.Method("DoEvents", &EventWithDelay::DoEvents);
    r.Method("DoEvent", static_cast<void (EventWithDelay::*)(int)>(&EventWithDelay::DoEvent));
    r.Method("DoEvent",
             static_cast<void (EventWithDelay::*)(const std::string&)>(&EventWithDelay::DoEvent));
}

void EventWithDelay::OnEnable() {
    if (triggerOnEnable) Fire();
}

// Independent of the enable trigger: with both flags on, each makes its own request, so an entry
// can fire twice.
void EventWithDelay::Start() {
    if (triggerOnStart) Fire();
}

void EventWithDelay::OnDisable() {
    // The engine stops them too; said here because the cancellation is this component's rule.
    StopAllRoutines();
}

void EventWithDelay::Fire() {
    if (all)
        DoEvents();
    else
        DoEvent(eventIndex);
}

void EventWithDelay::DoEvents() {
    if (!IsActiveAndEnabled()) return;
    for (size_t i = 0; i < events.size(); ++i) StartRoutine(DoEventWithDelay(i));
}

// Negative values are caught before the cast, since -1 as size_t would become a huge number and be
// dropped without a warning. An index past the end, such as 3 with three entries, does nothing.
void EventWithDelay::DoEvent(int index) {
    if (!IsActiveAndEnabled()) return;
    if (index < 0) {
        engine::Log::Warning(
            fmt::format("EventWithDelay on '{}': event index {} is negative; nothing fired",
                        Owner()->Name(), index));
        return;
    }
    if (static_cast<size_t>(index) < events.size())
        StartRoutine(DoEventWithDelay(static_cast<size_t>(index)));
}

void EventWithDelay::DoEvent(const std::string& name) {
    if (!IsActiveAndEnabled()) return;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].name == name) {
            StartRoutine(DoEventWithDelay(i));
            return;
        }
    }
}

// The delay is read once, before the wait, so editing it later does not alter a wait already under
// way.
engine::Routine EventWithDelay::DoEventWithDelay(size_t index) {
    co_await engine::WaitSeconds{events[index].delay};
    // By index, not by reference: the list may have been edited during the wait.
    if (index < events.size()) events[index].onDoEvent.Invoke();
}

}  // namespace Kestrelan::Tools
