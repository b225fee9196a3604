#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>

#include "engine/schema/AssetError.h"

namespace crown::engine {

namespace {
using Kind = ScriptedInput::Event::Kind;

// The place of `e["action"]` among the names, or -1.
int actionIndex(const Json& e, std::initializer_list<std::string_view> names) {
    auto it = e.find("action");
    if (it == e.end() || !it->is_string()) return -1;
    int index = 0;
    for (std::string_view name : names) {
        if (it->get_ref<const std::string&>() == name) return index;
        ++index;
    }
    return -1;
}

// Whether `name` is one of `names`; if not, the message listing them.
std::string unknownName(std::string_view what, const std::string& name,
                        std::span<const std::string_view> names) {
    if (std::find(names.begin(), names.end(), name) != names.end()) return {};
    return "unknown " + std::string(what) + " \"" + name + "\" (" + nameList(names) + ")";
}

// The keys an event of each kind may have, besides its time.
constexpr std::string_view kTouchKeys[] = {"t", "touch", "action", "position"};
constexpr std::string_view kButtonKeys[] = {"t", "button", "action"};
constexpr std::string_view kKeyKeys[] = {"t", "key", "action"};
constexpr std::string_view kAxisKeys[] = {"t", "axis", "value"};
constexpr std::string_view kClickKeys[] = {"t", "click"};

std::string at(size_t index, std::string_view key = {}) {
    std::string p = "/events/" + std::to_string(index);
    if (!key.empty()) p += "/" + std::string(key);
    return p;
}
}  // namespace

std::optional<Key> keyNamed(std::string_view name) {
    static const std::map<std::string_view, Key> keys{{"C", Key::C},
                                                      {"Space", Key::Space},
                                                      {"Escape", Key::Escape},
                                                      {"P", Key::P},
                                                      {"F11", Key::F11}};
    auto it = keys.find(name);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

std::optional<ScriptedInput> ScriptedInput::fromJson(const Json& timeline, std::string& error) {
    struct NullContext : ResolveContext {
        SceneObject* object(std::string_view) override { return nullptr; }
        PrefabRef prefab(std::string_view) override { return nullptr; }
    } none;
    if (!timeline.is_object() || !timeline.contains("events") || !timeline["events"].is_array()) {
        error = expected("an object with a list of \"events\"", timeline);
        return std::nullopt;
    }
    ScriptedInput input;
    const Json& events = timeline["events"];
    std::map<int, bool>
        down;  // fingers down, as the timeline goes, to catch a lift without a touch
    std::vector<std::pair<size_t, Event>> parsed;
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        auto fail = [&](std::string_view key, std::string message) {
            error = printable(at(i, key) + ": " + message);
            return std::nullopt;
        };
        if (!e.is_object()) return fail({}, expected("an event object", e));
        Event event;
        float t = 0.0f;
        if (!e.contains("t")) return fail({}, "an event needs a time \"t\"");
        if (auto problem = FieldCodec<float>::decode(e["t"], t, none); !problem.empty())
            return fail("t", problem);
        if (t < 0.0f) return fail("t", "expected a time of 0 or more, got " + e["t"].dump());
        event.t = t;
        std::span<const std::string_view> keys;
        if (e.contains("touch")) {
            keys = kTouchKeys;
            if (auto problem = FieldCodec<int>::decode(e["touch"], event.finger, none);
                !problem.empty())
                return fail("touch", "a finger id: " + problem);
            int a = actionIndex(e, {"down", "move", "up", "cancel"});
            if (a < 0) return fail("action", "expected \"down\", \"move\", \"up\" or \"cancel\"");
            event.kind = std::array{Kind::TouchDown, Kind::TouchMove, Kind::TouchUp,
                                    Kind::TouchCancel}[static_cast<size_t>(a)];
            if (e.contains("position")) {
                Vec2 p;
                if (auto problem = FieldCodec<Vec2>::decode(e["position"], p, none);
                    !problem.empty())
                    return fail("position", problem);
                event.position = p;
            } else if (a <= 1) {
                return fail({}, "a touch down or move needs a \"position\"");
            }
        } else if (e.contains("button") || e.contains("key")) {
            const bool isKey = e.contains("key");
            const char* field = isKey ? "key" : "button";
            keys = isKey ? std::span(kKeyKeys) : std::span(kButtonKeys);
            if (!e[field].is_string()) return fail(field, expected("a name", e[field]));
            event.name = e[field].get<std::string>();
            if (!isKey) {
                if (auto problem = unknownName("button", event.name, kVirtualButtons);
                    !problem.empty())
                    return fail(field, problem);
            } else {
                auto key = keyNamed(event.name);
                if (!key)
                    return fail(field,
                                "unknown key \"" + event.name + "\" (C, Space, Escape, P or F11)");
                event.key = *key;
            }
            int a = actionIndex(e, {"down", "up"});
            if (a < 0) return fail("action", "expected \"down\" or \"up\"");
            event.kind = isKey ? (a == 0 ? Kind::KeyDown : Kind::KeyUp)
                               : (a == 0 ? Kind::ButtonDown : Kind::ButtonUp);
        } else if (e.contains("axis")) {
            keys = kAxisKeys;
            if (!e["axis"].is_string()) return fail("axis", expected("an axis name", e["axis"]));
            event.kind = Kind::Axis;
            event.name = e["axis"].get<std::string>();
            if (auto problem = unknownName("axis", event.name, kVirtualAxes); !problem.empty())
                return fail("axis", problem);
            if (!e.contains("value")) return fail({}, "an axis event needs a \"value\"");
            if (auto problem = FieldCodec<float>::decode(e["value"], event.value, none);
                !problem.empty())
                return fail("value", problem);
        } else if (e.contains("click")) {
            keys = kClickKeys;
            if (!e["click"].is_string() || e["click"].get_ref<const std::string&>().empty())
                return fail("click", expected("an object path", e["click"]));
            event.kind = Kind::Click;
            event.name = e["click"].get<std::string>();
        } else {
            return fail(
                {}, "an event needs one of \"touch\", \"button\", \"key\", \"axis\", \"click\"");
        }
        for (auto& [key, value] : e.items())
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                error = printable(childPointer(at(i), key) + ": unknown key \"" + key +
                                  "\" in this event");
                return std::nullopt;
            }
        parsed.emplace_back(i, std::move(event));
    }
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](auto& a, auto& b) { return a.second.t < b.second.t; });
    // Every finger must be down before it moves or lifts, and up before it touches again.
    for (auto& [index, event] : parsed) {
        bool& isDown = down[event.finger];
        const bool touch = event.kind == Kind::TouchDown || event.kind == Kind::TouchMove ||
                           event.kind == Kind::TouchUp || event.kind == Kind::TouchCancel;
        if (!touch) continue;
        if (event.kind == Kind::TouchDown ? isDown : !isDown) {
            error = at(index, "action") + ": finger " + std::to_string(event.finger) +
                    (isDown ? " is already down" : " is not down");
            return std::nullopt;
        }
        isDown = event.kind == Kind::TouchDown || event.kind == Kind::TouchMove;
    }
    for (auto& [index, event] : parsed) input.events_.push_back(std::move(event));
    return input;
}

void ScriptedInput::add(Event event) {
    auto it = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                               event.t, [](double t, const Event& e) { return t < e.t; });
    events_.insert(it, std::move(event));
}

std::vector<ScriptedInput::Click> ScriptedInput::clicks() const {
    std::vector<Click> list;
    for (auto& e : events_)
        if (e.kind == Kind::Click) list.push_back({e.t, e.name});
    return list;
}

void ScriptedInput::poll(InputFrame& frame, double time) {
    // Touches that reported their end last frame are gone.
    std::erase_if(fingers_, [](const Finger& f) { return f.end && !f.began; });
    for (Finger& f : fingers_) f.began = f.moved = false;
    std::vector<std::string> buttonsDown;
    // Slack so that an event at t = k * dt fires in frame k despite rounding.
    constexpr double kSlack = 1e-6;
    for (; next_ < events_.size() && events_[next_].t <= time + kSlack; ++next_) {
        const Event& e = events_[next_];
        auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                                   [&](const Finger& f) { return f.id == e.finger && !f.end; });
        switch (e.kind) {
            case Kind::TouchDown:
                if (finger == fingers_.end())
                    fingers_.push_back({e.finger, *e.position, true, false, {}});
                break;
            case Kind::TouchMove:
                if (finger != fingers_.end()) {
                    finger->moved = finger->moved || finger->position != *e.position;
                    finger->position = *e.position;
                }
                break;
            case Kind::TouchUp:
            case Kind::TouchCancel:
                if (finger != fingers_.end()) {
                    if (e.position) finger->position = *e.position;
                    finger->end =
                        e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case Kind::ButtonDown:
                buttonsDown.push_back(e.name);
                buttonsHeld_.insert(e.name);
                break;
            case Kind::ButtonUp:
                buttonsHeld_.erase(e.name);
                break;
            case Kind::KeyDown:
                keysHeld_.insert(static_cast<int>(e.key));
                break;
            case Kind::KeyUp:
                keysHeld_.erase(static_cast<int>(e.key));
                break;
            case Kind::Axis:
                axes_[e.name] = e.value;
                break;
            case Kind::Click:
                break;
        }
    }
    for (const Finger& f : fingers_) {
        TouchPhase phase = f.began   ? TouchPhase::Began
                           : f.end   ? *f.end
                           : f.moved ? TouchPhase::Moved
                                     : TouchPhase::Stationary;
        frame.touches.push_back({f.id, phase, f.position});
    }
    frame.buttonsDown.insert(buttonsDown.begin(), buttonsDown.end());
    frame.buttonsHeld = buttonsHeld_;
    frame.keysHeld = keysHeld_;
    frame.axes = axes_;
}

}  // namespace crown::engine
