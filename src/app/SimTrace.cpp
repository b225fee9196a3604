/*
 * Records what happens in a run as JSON Lines and gathers the short lists printed as its summary.
 * It listens to the runtime, the log and the preferences; each event becomes a record stamped with
 * the turn count and game time, and some are also kept for the summary. Log lines from other
 * threads wait in a queue guarded by a mutex, which the main thread empties before it writes its
 * next record. The caller announces each turn with turnStarts, samples between turns, and calls
 * end before asking for the summary. After the first failed write no more records go out, but the
 * summary lists keep growing.
 */
#include "app/SimTrace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/FieldSampler.h"
#include "app/SimOptions.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/core/AppLoop.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Preferences.h"
#include "engine/ui/TextElement.h"
#include "game/screens/FirstTimeHint.h"

namespace crown::app {

using namespace crown::engine;

namespace {

// The engine's numbers are 32-bit floats: the shortest text that reads back
// as the same float is exact and stable ("0.1", not "0.10000000149011612").
void appendFloat(std::string& out, double value) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    // to_chars adds no terminating zero, so the end of the text comes from result.ptr.
    out.append(buffer, result.ptr);
}

// Walks arrays and objects itself so that floats at any depth go through appendFloat; the
// library's own dump would print them as doubles. Everything else, keys included, is left to dump
// for quoting and escaping.
template <class J>
void appendJson(std::string& out, const J& value) {
    if (value.is_number_float()) {
        appendFloat(out, value.template get<double>());
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ',';
            first = false;
            appendJson(out, item);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            out += J(it.key()).dump();
            out += ':';
            appendJson(out, it.value());
        }
        out += '}';
    } else {
        out += value.dump();
    }
}

std::string seconds(double t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f s", t);
    return buffer;
}

}  // namespace

SimTrace::SimTrace(Runtime& runtime, const AppLoop& loop, AssetLibrary& assets, Preferences& prefs,
                   std::ostream* out)
    : runtime_(runtime), loop_(loop), assets_(assets), prefs_(prefs), out_(out) {
    // All three registrations lead back to this object, so the destructor must undo each of them
    // while the runtime and the preferences still exist.
    runtime_.addObserver(this);
    sink_ = runtime_.log().addSink([this](const LogRecord& line) { logged(line); });
    prefs_.setListener([this](const std::string& key, int value) {
        drainLog();
        prefsWritten_.push_back({now(), key + " = " + std::to_string(value)});
        // Keys added beside the progress go under their own record type.
        Record r = record(key == game::kSteerHintDoneKey ? "hint" : "pref");
        r["key"] = key;
        r["value"] = value;
        write(r);
    });
}

SimTrace::~SimTrace() {
    prefs_.setListener(nullptr);
    runtime_.log().removeSink(sink_);
    runtime_.removeObserver(this);
}

double SimTrace::now() const {
    return runtime_.time().time();
}

SimTrace::Record SimTrace::record(const char* type) const {
    return record(type, {loop_.turns(), now()});
}

SimTrace::Record SimTrace::record(const char* type, Stamp at) const {
    Record r;
    r["t"] = at.t;
    r["frame"] = at.frame;
    r["type"] = type;
    return r;
}

void SimTrace::write(const Record& record) {
    // A null stream means no trace was asked for; callers still build their records and fill the
    // summary lists.
    if (!out_ || !lost_.empty()) return;
    std::string line;
    appendJson(line, record);
    line += '\n';
    out_->write(line.data(), static_cast<std::streamsize>(line.size()));
    checkStream();
}

void SimTrace::checkStream() {
    // lost_ is both the reason and the flag, so it must never be set to an empty text: hence the
    // fixed words when errno is 0. Only the first failure is kept.
    if (!lost_.empty() || *out_) return;
    lost_ = errno ? std::strerror(errno) : "the write failed";
    // The warnings so far may be in what was lost: they go to standard error
    // again, and the log's lines from here on go there too.
    for (const std::string& warning : warnings_)
        std::fprintf(stderr, "warning: %s\n", warning.c_str());
    // SimRun turned standard error off when the trace began.
    runtime_.log().setStderr(true);
}

void SimTrace::logged(const LogRecord& line) {
    // Another thread only queues its line with the last stamp the main thread published; it
    // touches neither the loop's counters nor the stream.
    if (std::this_thread::get_id() != mainThread_) {
        std::lock_guard lock(pendingMutex_);
        pending_.emplace_back(line, lastEnded_);
        return;
    }
    // Queued lines go out first, so they come before this one in the trace.
    drainLog();
    writeLog(line, {loop_.turns(), now()});
}

void SimTrace::writeLog(const LogRecord& line, Stamp at) {
    if (line.level == LogLevel::Warning) warnings_.push_back(line.text);
    Record r = record("log", at);
    r["level"] = line.level == LogLevel::Warning ? "warning" : "info";
    r["text"] = line.text;
    if (!line.context.empty()) r["object"] = line.context;
    write(r);
}

// Lines logged on another thread join the trace at the next event on the
// main thread, so records never interleave and their order is the main loop's.
// Their stamp was taken when they were raised, so when they join does not
// change what they say.
void SimTrace::drainLog() {
    std::vector<std::pair<LogRecord, Stamp>> lines;
    {
        // The lock covers only the swap, so threads that log do not wait while the lines are
        // written.
        std::lock_guard lock(pendingMutex_);
        lines.swap(pending_);
    }
    for (auto& [line, at] : lines) writeLog(line, at);
}

void SimTrace::activeFlagChanged(SceneObject& object, bool value) {
    drainLog();
    // The summary lists only objects being shown; the trace gets both directions.
    if (value) shown_.push_back({now(), object.path()});
    Record r = record("active");
    r["path"] = object.path();
    r["value"] = value;
    write(r);
}

void SimTrace::sceneLoaded(int buildIndex, const std::string& name) {
    drainLog();
    Record r = record("scene");
    r["buildIndex"] = buildIndex;
    r["name"] = name;
    // A failed load still leaves a record, with the error in it, but is not counted among the
    // scenes loaded.
    if (const auto& error = assets_.lastLoadError()) {
        r["error"] = error->text();
    } else {
        scenes_.push_back({now(), std::to_string(buildIndex) + " \"" + name + "\""});
    }
    write(r);
}

void SimTrace::textChanged(SceneObject& object, const std::string& text) {
    drainLog();
    const auto* element = object.get<TextElement>();
    // A text element can name its own record type; an empty name, or an object without such an
    // element, gives "text".
    Record r = record(element && !element->record.empty() ? element->record.c_str() : "text");
    r["path"] = object.path();
    r["text"] = text;
    write(r);
}

void SimTrace::buttonPressed(SceneObject& object) {
    drainLog();
    clicks_.push_back({now(), object.path()});
    Record r = record("click");
    r["path"] = object.path();
    write(r);
}

void SimTrace::frameEnded() {
    // drainLog takes the same mutex, so it has to finish before the lock below.
    drainLog();
    std::lock_guard lock(pendingMutex_);
    lastEnded_ = {loop_.turns(), now()};
}

void SimTrace::turnStarts() {
    drainLog();
    // A turn that a fullscreen ad holds ends no frame: what the ads' clock
    // raises in it is stamped with it, at the game time that stands still.
    std::lock_guard lock(pendingMutex_);
    // The coming turn is not counted yet: after 41 turns, lines queued during the next one are
    // stamped 42.
    lastEnded_ = {loop_.turns() + 1, now()};
}

void SimTrace::sample(const std::vector<SampleRequest>& requests) {
    if (requests.empty()) return;
    drainLog();
    Record r = record("sample");
    Record values = Record::object();
    // Values are keyed by the request as typed, so the same request given twice leaves one entry.
    for (const auto& request : requests) values[request.text] = readSample(runtime_, request);
    r["values"] = std::move(values);
    write(r);
}

void SimTrace::end(const std::string& reason) {
    // Repeats the log still holds back must come out before the "end" record, which closes the
    // trace.
    runtime_.log().flushRepeats();
    drainLog();
    endReason_ = reason;
    Record r = record("end");
    r["reason"] = reason;
    write(r);
    if (out_ && lost_.empty()) {
        // The stream buffers, so a full disk may show only at this flush; without the check after
        // it the run would report success.
        out_->flush();
        checkStream();
    }
}

// Uses the reason stored by end, and works the same with or without a trace stream.
std::string SimTrace::summary() const {
    std::string text = "crownrun sim: " + std::to_string(loop_.turns()) + " frames, " +
                       seconds(now()) + " of game time (" + endReason_ + ")";
    if (loop_.heldTurns() > 0)
        text += "; " + std::to_string(loop_.heldTurns()) + " frames held by fullscreen ads";
    text += "\n";
    auto list = [&](const char* title, const std::vector<Moment>& moments) {
        text += std::string(title) + ":";
        if (moments.empty()) text += " none";
        text += "\n";
        for (auto& m : moments) text += "  " + m.text + " at " + seconds(m.t) + "\n";
    };
    list("scenes loaded", scenes_);
    list("objects shown", shown_);
    list("buttons pressed", clicks_);
    list("preferences written", prefsWritten_);
    text += "warnings: " + std::to_string(warnings_.size()) + "\n";
    for (auto& w : warnings_) text += "  " + w + "\n";
    return text;
}

}  // namespace crown::app
