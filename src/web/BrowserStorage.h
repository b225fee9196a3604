#pragma once
// Stored progress in the browser: the preference file lives in a folder that
// the page mounts on IndexedDB (see page/pre.js) and reads back before the
// game starts; flush() writes the folder out to IndexedDB.
#include <filesystem>

namespace crown::web {

// The preference file inside the stored folder.
std::filesystem::path storedPreferenceFile();
// Starts writing the stored folder to IndexedDB, all of it or none; while
// writes fail the page warns once and the progress stays in memory.
void flushStorage();

}  // namespace crown::web
