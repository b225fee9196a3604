#pragma once
// The text of a preference file: a JSON object whose 32-bit integer values are
// the preferences. Keys with values of any other kind are not preferences, but
// they are kept, so that writing the file back gives them back unchanged.
// No file access here: the same text serves a file or any other store.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/Result.h"

namespace crown::engine {

struct PreferencesDocument {
    std::map<std::string, int, std::less<>> values;
    Json kept = Json::object();  // the other keys, as read

    void set(const std::string& key, int value);
};

// How deep a kept value may nest (the file's own object is level 0).
constexpr int kMaxPreferencesDepth = 64;

// The document, or why `text` is not one: it does not parse (the error says
// where), is not a JSON object, or nests deeper than the limit. For each key
// that is kept rather than read, `ignored` (if given) receives a line that says why.
// A number too large for any number type (1e400) costs only the key whose
// value holds it: that key is left out of the document and named in
// `dropped` (if given), since writing the document back would lose it.
Result<PreferencesDocument> parsePreferences(std::string_view text,
                                             std::vector<std::string>* ignored = nullptr,
                                             std::vector<std::string>* dropped = nullptr);

// The values and the kept keys as one JSON object, keys sorted, ending in a newline.
std::string formatPreferences(const PreferencesDocument& document);

}  // namespace crown::engine
