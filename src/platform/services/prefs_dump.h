#pragma once
// Text listing of a preference store, one entry per line, sorted by key:
//   levels_unlocked int 3
//   music_value float 0.5
//   Music string "no"
// Strings are always quoted (so empty ones and spaces show); a key is quoted
// only when it is empty or holds spaces, quotes or control characters.
// Floats print in the shortest form that reads back to the same value.
#include <ostream>
#include <string>
#include <string_view>

#include "platform/services/preference_store.h"

namespace platform {

void dump_preferences(const PreferenceStore& store, std::ostream& out);

// "text" with \" \\ \n \r \t and \xHH for other control bytes.
std::string quote_pref_text(std::string_view text);

const char* to_string(PrefType type);

}  // namespace platform
