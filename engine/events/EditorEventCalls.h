#pragma once
#include <vector>

#include "engine/events/EditorEventEntry.h"

namespace engine {

/// "a bool", "a text"...: how messages name what a method takes.
const char* MethodArgKindName(MethodArgKind kind);
/// Whether an entry with the authored argument `fixed` can call a method taking `kind`, in an
/// event whose own argument is of kind `eventArg` (None for an event without one).
bool FixedArgumentFits(MethodArgKind kind, const EventArgument& fixed, MethodArgKind eventArg);

/// The authored part of an editor event: its entries, called in order. Copies (and clones)
/// carry the entries only, the warnings already given start afresh; a move takes everything.
class EditorEventCalls {
public:
    EditorEventCalls() = default;
    EditorEventCalls(const EditorEventCalls& other) : entries_(other.entries_) {}
    EditorEventCalls& operator=(const EditorEventCalls& other) {
        if (this != &other) {
            entries_ = other.entries_;
            warned_.clear();
        }
        return *this;
    }
    EditorEventCalls(EditorEventCalls&&) noexcept = default;
    EditorEventCalls& operator=(EditorEventCalls&&) noexcept = default;

    std::vector<EditorEventEntry>& Entries() { return entries_; }
    const std::vector<EditorEventEntry>& Entries() const { return entries_; }
    /// Appends an entry (content does this through JSON; code and tests through here).
    void AddEntry(EditorEventEntry entry) { entries_.push_back(std::move(entry)); }

protected:
    ~EditorEventCalls() = default;
    /// Calls every entry in order. `dynamic` is the event's own argument (monostate for none);
    /// an entry without a fixed argument whose method takes that kind receives it. An entry
    /// whose target, component or method is missing, or whose argument does not fit, is
    /// skipped with one warning for the lifetime of this list.
    void InvokeEntries(const MethodArg& dynamic);

private:
    // Logs `problem` for entry `index` unless that entry has already been reported.
    void WarnOnce(size_t index, const std::string& problem);

    std::vector<EditorEventEntry> entries_;
    std::vector<bool> warned_;
};

}  // namespace engine
