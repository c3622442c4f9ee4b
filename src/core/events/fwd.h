#pragma once

/// Names the event types for headers that only declare functions taking or returning them, or that hold them by
/// pointer; the code that subscribes or fires includes the header of the type.
namespace ZuEngine {

class Registration;
class RegistrationGroup;
template <typename Key>
class RegistrationMap;
template <typename Key>
class RegistrationGroupMap;

template <typename... Args>
class Event;
template <typename... Args>
class SmartEvent;

struct ListenerKey;
class RelayBinding;
template <typename... Args>
class RelayLink;
template <typename... Args>
class Relay;

template <typename A>
class EventStream;
template <typename T>
class Generator;

} // namespace ZuEngine
