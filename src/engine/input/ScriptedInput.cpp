/*
 * Turns a JSON timeline into a sorted list of events and plays it back as input frames. fromJson
 * reads and checks each event, sorts them by time, then checks that the fingers' actions make
 * sense in that order. poll moves next_ through the list, applies the events that are due to the
 * held state (fingers, buttons, keys, axes) and copies that state into the frame. Clicks pass
 * through poll without effect and are handed out by clicks instead.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>

#include "engine/json/JsonFile.h"
#include "engine/json/JsonReader.h"

namespace crown::engine {

namespace {
using Kind = ScriptedInput::Event::Kind;
using Event = ScriptedInput::Event;

// The keys an event of each kind may have, besides its time.
constexpr std::string_view kTouchKeys[] = {"t", "touch", "action", "position"};
constexpr std::string_view kButtonKeys[] = {"t", "button", "action"};
constexpr std::string_view kKeyKeys[] = {"t", "key", "action"};
constexpr std::string_view kAxisKeys[] = {"t", "axis", "value"};
constexpr std::string_view kClickKeys[] = {"t", "click"};
constexpr std::string_view kKeyNames[] = {"C", "Space", "Escape", "P", "F11"};

// A value read by the codec its kind has in scenes; a timeline refers to nothing.
template <class T>
T decoded(JsonReader& r, const JsonNode& node, std::string_view what = {}) {
    struct NoScene : ResolveContext {
        SceneObject* object(std::string_view) override { return nullptr; }
        PrefabRef prefab(std::string_view) override { return nullptr; }
    } none;
    T value{};
    if (!r.ok()) return value;
    // decode returns a description of the problem, empty when the value was read.
    if (auto problem = FieldCodec<T>::decode(node.json(), value, none); !problem.empty())
        r.fail(node, std::string(what) + problem);
    return value;
}

// A name that must be one of `names`: "unknown button "X" (Jump)" if not.
std::string knownName(JsonReader& r, const JsonNode& node, std::string_view what,
                      std::span<const std::string_view> names) {
    if (!node.json().is_string()) r.fail(node, expected("a name", node.json()));
    const std::string name = r.string(node);
    // Skipped when the reader has already failed, so a value that is not a string is not also
    // reported as an unknown name.
    if (r.ok() && std::find(names.begin(), names.end(), name) == names.end())
        r.fail(node,
               "unknown " + std::string(what) + " \"" + name + "\" (" + nameList(names) + ")");
    return name;
}

void readTouch(JsonReader& r, const JsonNode& e, Event& event) {
    r.object(e, kTouchKeys);
    event.finger = decoded<int>(r, e["touch"], "a finger id: ");
    const int action = r.oneOf(e["action"], {"down", "move", "up", "cancel"});
    // The array follows the order of the names given to oneOf, so index 2, "up", becomes TouchUp.
    // Keep the two in step.
    if (action >= 0)
        event.kind = std::array{Kind::TouchDown, Kind::TouchMove, Kind::TouchUp,
                                Kind::TouchCancel}[static_cast<size_t>(action)];
    // Up and cancel may leave the position out, and the finger then ends where it was. Down and
    // move must have one, because poll dereferences it unchecked.
    if (e.has("position")) {
        event.position = decoded<Vec2>(r, e["position"]);
    } else if (action == 0 || action == 1) {
        r.fail(e, "a touch down or move needs a \"position\"");
    }
}

void readKey(JsonReader& r, const JsonNode& e, Event& event) {
    r.object(e, kKeyKeys);
    event.name = knownName(r, e["key"], "key", kKeyNames);
    // kKeyNames and the map in keyNamed must list the same names; a name missing from the map
    // would leave the key at its default, C.
    if (auto key = keyNamed(event.name)) event.key = *key;
    // A result other than 0 becomes KeyUp, even when the action was not recognised; fromJson
    // returns no events once the reader has failed.
    event.kind = r.oneOf(e["action"], {"down", "up"}) == 0 ? Kind::KeyDown : Kind::KeyUp;
}

void readButton(JsonReader& r, const JsonNode& e, Event& event) {
    r.object(e, kButtonKeys);
    event.name = knownName(r, e["button"], "button", kVirtualButtons);
    event.kind = r.oneOf(e["action"], {"down", "up"}) == 0 ? Kind::ButtonDown : Kind::ButtonUp;
}

void readAxis(JsonReader& r, const JsonNode& e, Event& event) {
    r.object(e, kAxisKeys);
    event.kind = Kind::Axis;
    event.name = knownName(r, e["axis"], "axis", kVirtualAxes);
    if (!e.has("value")) r.fail(e, "an axis event needs a \"value\"");
    event.value = r.number(e["value"]);
}

void readClick(JsonReader& r, const JsonNode& e, Event& event) {
    r.object(e, kClickKeys);
    event.kind = Kind::Click;
    // get_ref needs a string, so the type is tested before the text is looked at.
    if (!e["click"].json().is_string() || e["click"].json().get_ref<const std::string&>().empty())
        r.fail(e["click"], expected("an object path", e["click"].json()));
    event.name = r.string(e["click"]);
}

Event readEvent(JsonReader& r, const JsonNode& e) {
    Event event;
    if (!e.json().is_object()) {
        r.fail(e, expected("an event object", e.json()));
        return event;
    }
    if (!e.has("t")) r.fail(e, "an event needs a time \"t\"");
    event.t = r.number(e["t"]);
    if (event.t < 0.0) r.fail(e["t"], "expected a time of 0 or more, got " + e["t"].json().dump());
    // The first of these keys found picks the reader, and that reader gives r.object the keys
    // allowed for its kind.
    if (e.has("touch")) {
        readTouch(r, e, event);
    } else if (e.has("key")) {
        readKey(r, e, event);
    } else if (e.has("button")) {
        readButton(r, e, event);
    } else if (e.has("axis")) {
        readAxis(r, e, event);
    } else if (e.has("click")) {
        readClick(r, e, event);
    } else {
        r.fail(e, "an event needs one of \"touch\", \"button\", \"key\", \"axis\", \"click\"");
    }
    return event;
}

bool isTouch(Kind kind) {
    return kind == Kind::TouchDown || kind == Kind::TouchMove || kind == Kind::TouchUp ||
           kind == Kind::TouchCancel;
}

// Every finger must be down before it moves or lifts, and up before it
// touches again, in the order the events play.
Result<void> checkFingers(const std::vector<std::pair<JsonNode, Event>>& played) {
    std::map<int, bool> down;
    for (auto& [node, event] : played) {
        if (!isTouch(event.kind)) continue;
        // A finger not seen before is inserted here as false, that is, up.
        bool& isDown = down[event.finger];
        // A down needs the finger up; a move, up or cancel needs it down. Down, up, up on finger 0
        // fails at the second up with "finger 0 is not down".
        if (event.kind == Kind::TouchDown ? isDown : !isDown)
            return node["action"].error("finger " + std::to_string(event.finger) +
                                        (isDown ? " is already down" : " is not down"));
        isDown = event.kind == Kind::TouchDown || event.kind == Kind::TouchMove;
    }
    return {};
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

Result<ScriptedInput> ScriptedInput::fromJson(const Json& timeline, std::string_view file) {
    const JsonNode root(timeline, file);
    if (!root["events"].json().is_array())
        return root.error(expected("an object with a list of \"events\"", timeline));
    JsonReader r;
    r.object(root, {"events"});
    std::vector<std::pair<JsonNode, Event>> played;
    for (const JsonNode& e : r.list(root["events"])) played.emplace_back(e, readEvent(r, e));
    // Checked before sorting, since events read after a failure may hold only default values.
    if (!r.ok()) return *r.error();
    // Stable, so events with equal times keep their file order: an up and then a new down of one
    // finger, both at 1.0, must not swap or checkFingers would refuse them. The nodes travel along
    // so that its error can point at the event.
    std::stable_sort(played.begin(), played.end(),
                     [](auto& a, auto& b) { return a.second.t < b.second.t; });
    if (auto fingers = checkFingers(played); !fingers) return fingers.error();
    ScriptedInput input;
    for (auto& [node, event] : played) input.events_.push_back(std::move(event));
    return input;
}

Result<ScriptedInput> ScriptedInput::fromFile(const std::filesystem::path& file) {
    auto document = readJsonFile(file, file.string());
    if (!document) return document.error();
    return fromJson(*document, file.string());
}

void ScriptedInput::add(Event event) {
    // Searches only the events not yet played, so next_ stays valid and an event whose time has
    // passed plays at the next poll. upper_bound puts it after its equals: with 1.0 and 2.0
    // pending, a new 1.0 goes between them.
    auto it = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                               event.t, [](double t, const Event& e) { return t < e.t; });
    events_.insert(it, std::move(event));
}

std::vector<ScriptedInput::Click> ScriptedInput::clicks() const {
    std::vector<Click> list;
    // Goes through the whole timeline, whatever poll has already played.
    for (auto& e : events_)
        if (e.kind == Kind::Click) list.push_back({e.t, e.name});
    return list;
}

void ScriptedInput::poll(InputFrame& frame, double time) {
    // Touches that reported their end last frame are gone.
    std::erase_if(fingers_, [](const Finger& f) { return f.end && !f.began; });
    // Must come after the erase, which reads began: a finger that went down and lifted in one
    // frame has reported only Began, and stays one more frame to report its end.
    for (Finger& f : fingers_) f.began = f.moved = false;
    std::vector<std::string> buttonsDown;
    // Slack so that an event at t = k * dt fires in frame k despite rounding.
    constexpr double kSlack = 1e-6;
    for (; next_ < events_.size() && events_[next_].t <= time + kSlack; ++next_) {
        const Event& e = events_[next_];
        // Fingers that have ended are passed over, so an id can touch down again while its earlier
        // touch still waits to report its end. The list can then hold that id twice.
        auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                                   [&](const Finger& f) { return f.id == e.finger && !f.end; });
        switch (e.kind) {
            case Kind::TouchDown:
                if (finger == fingers_.end())
                    fingers_.push_back({e.finger, *e.position, true, false, {}});
                break;
            case Kind::TouchMove:
                if (finger != fingers_.end()) {
                    // Once set, moved stays set for the frame, so going from 540 to 700 and back
                    // to 540 still reports Moved. A move to the same position does not set it.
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
                // Kept apart from buttonsHeld_, so a press whose release falls in the same poll is
                // still reported as having gone down.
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
                // Holds until the next event for this axis, since the axes are copied into each
                // frame.
                axes_[e.name] = e.value;
                break;
            case Kind::Click:
                break;
        }
    }
    for (const Finger& f : fingers_) {
        // Began wins over an end, and an end over a move. A finger that goes down and lifts in one
        // poll reports Began now, Ended in the next poll, and is erased in the one after.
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
