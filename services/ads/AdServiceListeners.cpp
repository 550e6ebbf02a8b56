// Listener lists of the two service interfaces.
#include "services/ads/AdmobService.h"
#include "services/ads/MaxService.h"

namespace services {

int MaxService::Subscribe(MaxListener listener) {
    std::lock_guard lock(mutex_);
    listeners_.emplace_back(next_, std::move(listener));
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a later
    // listener.
    return next_++;
}

void MaxService::Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    // An unknown id matches nothing and leaves the list as it was.
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
}

int MaxService::Listeners() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(listeners_.size());
}

int AdmobService::SubscribeAppState(std::function<void(bool)> handler) {
    std::lock_guard lock(mutex_);
    appState_.emplace_back(next_, std::move(handler));
    return next_++;
}

void AdmobService::UnsubscribeAppState(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(appState_, [id](const auto& e) { return e.first == id; });
}

void AdmobService::NotifyAppState(bool foreground) {
    // Handlers are copied under the lock and called after its release, so one may subscribe or
    // unsubscribe without deadlocking on mutex_.
    std::vector<std::function<void(bool)>> copy;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, h] : appState_) copy.push_back(h);
    }
    for (auto& h : copy)
        if (h) h(foreground);
}

}  // namespace services
