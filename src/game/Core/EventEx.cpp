/*
 * Reads the untyped payload of an event as one of four types; asking for the wrong one gives an
 * empty result, not an exception.
 */
#include "Core/EventEx.h"

#include "Core/Action.h"
#include "Core/GameEvent.h"

namespace {
// The stored type must match exactly: a const char* payload does not read as std::string.
template <typename T>
T payloadAs(const std::any& data) {
    if (const T* p = std::any_cast<T>(&data)) return *p;
    return T{};
}
}  // namespace

std::string EventEx::eventId() const { return payloadAs<std::string>(data()); }

std::shared_ptr<GameEvent> EventEx::gameEvent() const { return payloadAs<std::shared_ptr<GameEvent>>(data()); }

std::shared_ptr<Action> EventEx::action() const { return payloadAs<std::shared_ptr<Action>>(data()); }

std::vector<std::string> EventEx::parameters() const { return payloadAs<std::vector<std::string>>(data()); }
