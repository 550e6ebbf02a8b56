#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/behaviours/vEventWithDelayObject.h"

namespace Kestrelan::Tools {

/// A list of named editor events, each fired a delay after it is asked for. Entries asked for
/// together run independently, so they fire in order of their delays; disabling the component
/// cancels every pending one.
class EventWithDelay : public engine::Component {
    COMPONENT(EventWithDelay)

public:
    /// Fire when the component starts.
    bool triggerOnStart = false;
    /// Fire whenever the component is enabled.
    bool triggerOnEnable = false;
    /// Firing runs every entry, not just `eventIndex`.
    bool all = false;
    /// The entry fired when `all` is off.
    int eventIndex = 0;
    std::vector<vEventWithDelayObject> events;

    static void Reflect(engine::Reflector<EventWithDelay>& r);

    /// Starts the delay of every entry, in list order (while enabled).
    virtual void DoEvents();
    /// Starts the delay of entry `index`, if there is one (while enabled).
    virtual void DoEvent(int index);
    /// Starts the delay of the first entry called `name`, if there is one (while enabled).
    virtual void DoEvent(const std::string& name);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Fire();
    engine::Routine DoEventWithDelay(size_t index);
};

}  // namespace Kestrelan::Tools
