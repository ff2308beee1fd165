/*
 * Turns a run into lines of text and back into a Recording, and decides whether a recording may be
 * replayed. On the writing side, Recorder puts out the header and then the events in the order of
 * its calls. On the reading side, prepare_replay has read_recording parse the file, has
 * replay_refusal compare build and assets, and only then replaces the caller's options. Both sides
 * share kRecordedOptions and the touch names, and split_words must undo what quote_pref_text did,
 * so a change to one side needs its match in the other.
 */
#include "app/recording.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/runtime.h"
#include "platform/services/prefs_dump.h"

namespace app {

const char* build_commit();  // build_id.cpp, written at configure time

using platform::PrefEntry;
using platform::PrefType;

// Recorder::header writes this text unquoted and read_recording wants exactly two words on the
// build line, so it must not contain a space. replay_refusal compares the whole string.
std::string build_version() { return std::string(DROVENMARK_VERSION) + "+" + build_commit(); }

// Hashes each regular file's relative name and bytes into one running 64-bit value. Names are
// relative to the directory with forward slashes, so moving the whole tree elsewhere leaves the
// result the same.
std::string assets_fingerprint(const std::string& assets) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), assets, ec).generic_string());
  // Directory iteration has no fixed order and the hash depends on order, so without the sort
  // equal trees could give different results.
  std::sort(names.begin(), names.end());
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](const char* p, size_t n) {
    // The cast matters where char is signed: a byte such as 0x80 would otherwise widen to a
    // negative number and flip the upper bits of h too.
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  };
  std::vector<char> buf(1 << 16);
  for (const std::string& name : names) {
    // The extra byte is the string's terminating zero. It marks where the name ends, so name "ab"
    // with content "c" does not hash like name "a" with content "bc".
    mix(name.data(), name.size() + 1);
    std::ifstream in(assets + "/" + name, std::ios::binary);
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      // The last read usually comes up short and sets the fail state, yet gcount still tells how
      // many bytes arrived. Mixing before the loop tests the stream again keeps that tail in the
      // hash.
      mix(buf.data(), static_cast<size_t>(in.gcount()));
    }
  }
  // Sixteen hex digits, padded with zeros, and the terminator.
  char out[17];
  std::snprintf(out, sizeof out, "%016" PRIx64, h);
  return out;
}

namespace {

// The options a recording carries: the ones that change what happens in play.
struct OptionField {
  const char* name;
  // Must give text that split_words reads as exactly one word, so free text goes through
  // quote_pref_text.
  std::string (*get)(const Options&);
  // Takes the word already unquoted; returns false, with the options unchanged, when the value is
  // malformed or out of range.
  bool (*set)(Options&, const std::string&);
};

// Accepts a number only if it uses up the whole string: "12x" stops at the x and fails. strtoll
// reports overflow only through errno and never clears it, hence the reset before the call.
bool parse_long(const std::string& s, long long& v) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == 0;
}

// Overflow comes back as infinity and is refused by isfinite, as are a literal "inf" or "nan".
// Values too small for a float are let through, rounded towards zero.
bool parse_float(const std::string& s, float& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtof(s.c_str(), &end);
  return end && *end == 0 && std::isfinite(v);
}

// Callers pass 9 significant digits for a float and 17 for a double, enough to read back the
// identical value. 0.1f, for instance, prints as 0.100000001.
std::string float_text(double v, int digits) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*g", digits, v);
  return b;
}

// The range is checked on the wide value before the cast, so lo and hi must fit T. On failure out
// keeps its old value.
template <class T>
bool set_int(T& out, const std::string& s, long long lo, long long hi) {
  long long v = 0;
  if (!parse_long(s, v) || v < lo || v > hi) return false;
  out = static_cast<T>(v);
  return true;
}

// Recorder::header writes the rows in this order, while read_recording finds them by name, so the
// order in the file is free. An option line missing from a file leaves that option's default,
// except start_scene, which the reader insists on.
const OptionField kRecordedOptions[] = {
    {"autoplay", [](const Options& o) { return std::string(o.autoplay ? "1" : "0"); },
     [](Options& o, const std::string& s) { return set_int(o.autoplay, s, 0, 1); }},
    {"levels", [](const Options& o) { return std::to_string(o.levels); },
     [](Options& o, const std::string& s) { return set_int(o.levels, s, 0, 1'000'000'000); }},
    {"frames", [](const Options& o) { return std::to_string(o.frames); },
     [](Options& o, const std::string& s) { return set_int(o.frames, s, 0, 1'000'000'000'000); }},
    {"fps", [](const Options& o) { return std::to_string(o.fps); },
     [](Options& o, const std::string& s) { return set_int(o.fps, s, 1, 1000); }},
    {"offline", [](const Options& o) { return std::string(o.offline ? "1" : "0"); },
     [](Options& o, const std::string& s) { return set_int(o.offline, s, 0, 1); }},
    {"dev_build", [](const Options& o) { return std::string(o.dev_build ? "1" : "0"); },
     [](Options& o, const std::string& s) { return set_int(o.dev_build, s, 0, 1); }},
    {"start_scene", [](const Options& o) { return platform::quote_pref_text(o.start_scene); },
     [](Options& o, const std::string& s) {
       o.start_scene = s;
       return true;
     }},
    {"promo_site", [](const Options& o) { return platform::quote_pref_text(o.promo_site); },
     [](Options& o, const std::string& s) {
       o.promo_site = s;
       return true;
     }},
    {"ads_fill", [](const Options& o) { return o.ads_fill ? float_text(*o.ads_fill, 17) : std::string("none"); },
     [](Options& o, const std::string& s) {
       // "none" stands for an unset optional, which differs from 0: Runtime::start overrides the
       // configured fill rate only when a value is present.
       if (s == "none") {
         o.ads_fill.reset();
         return true;
       }
       float v = 0;
       if (!parse_float(s, v) || v < 0 || v > 1) return false;
       // Parsed a second time as a double, because going through the float used for the check
       // would turn 0.1 into about 0.1000000015.
       o.ads_fill = std::strtod(s.c_str(), nullptr);
       return true;
     }},
};

// Splits a line into words; a word in quotes may hold spaces and the escapes
// of quote_pref_text.
bool split_words(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string w;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ') w += line[i++];
      words.push_back(std::move(w));
      continue;
    }
    ++i;
    bool closed = false;
    while (i < line.size()) {
      char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        w += c;
        continue;
      }
      if (i >= line.size()) return false;
      char e = line[i++];
      switch (e) {
        case 'n': w += '\n'; break;
        case 'r': w += '\r'; break;
        case 't': w += '\t'; break;
        case '"': w += '"'; break;
        case '\\': w += '\\'; break;
        case 'x': {
          // Both digits must be on the line: \x41 gives "A", while a line ending in \x4 fails.
          if (i + 2 > line.size()) return false;
          char hex[3] = {line[i], line[i + 1], 0};
          char* end = nullptr;
          long v = std::strtol(hex, &end, 16);
          if (end != hex + 2) return false;
          w += static_cast<char>(v);
          i += 2;
          break;
        }
        default: return false;
      }
    }
    if (!closed) return false;
    words.push_back(std::move(w));
  }
  return true;
}

bool parse_date(const std::string& s, platform::CalendarDate& d) {
  auto day = platform::parse_calendar_date(s);
  if (!day) return false;
  d = *day;
  return true;
}

// Pads to the fixed form 2026-01-05, which parse_date has to accept when the recording is read.
std::string date_text(const platform::CalendarDate& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
  return b;
}

}  // namespace

// A small state machine over lines: the format line first, then header lines in any order until
// "begin", then events until "end". The first bad line ends the reading with its number in the
// error. Without an end line the recording is still returned, with complete left false.
std::optional<Recording> read_recording(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the recording " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  Recording r;
  // Cleared so that the check after the loop can tell a missing start_scene line from a default
  // value.
  r.header.options.start_scene.clear();
  std::string line;
  std::vector<std::string> w;
  long n = 0;
  bool begun = false, versioned = false;
  auto fail = [&](const std::string& why) {
    error = path + " line " + std::to_string(n) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++n;
    // A blank line yields no words and is refused like a malformed one. The message quotes at most
    // 80 characters of the line.
    if (!split_words(line, w) || w.empty()) return fail("not a recording line: \"" + line.substr(0, 80) + "\"");
    const std::string& k = w[0];
    if (!versioned) {
      if (k != "drovenmark-recording" || w.size() != 2) return fail("not a drovenmark recording");
      long long v = 0;
      // Checked before anything else is interpreted, since another format may give the same lines
      // a different meaning.
      if (!parse_long(w[1], v) || v != kRecordingFormat)
        return fail("recording format " + w[1] + " (this build reads format " + std::to_string(kRecordingFormat) + ")");
      versioned = true;
      continue;
    }
    // Only end of file may follow the end line; even a blank line fails, here or at the split
    // above.
    if (r.complete) return fail("lines after the end line");
    RecordingHeader& h = r.header;
    if (!begun) {
      if (k == "build" && w.size() == 2) {
        h.build = w[1];
      } else if (k == "assets" && w.size() == 2) {
        h.assets = w[1];
      } else if (k == "seed" && w.size() == 2) {
        long long v = 0;
        if (!parse_long(w[1], v) || v < 0) return fail("the seed is not a whole number: " + w[1]);
        h.options.seed = static_cast<unsigned long long>(v);
      } else if (k == "option" && w.size() == 3) {
        const OptionField* f = nullptr;
        for (const OptionField& o : kRecordedOptions)
          if (w[1] == o.name) f = &o;
        if (!f) return fail("unknown option \"" + w[1] + "\"");
        if (!f->set(h.options, w[2])) return fail("option " + w[1] + " has a wrong value: " + w[2]);
      } else if (k == "front" && w.size() == 2 && (w[1] == "headless" || w[1] == "window" || w[1] == "screenshot")) {
        h.front = w[1];
      } else if (k == "today" && w.size() == 3) {
        if (!parse_date(w[1], h.today_local) || !parse_date(w[2], h.today_utc)) return fail("not a date: " + line);
      } else if (k == "epoch" && w.size() == 2) {
        char* end = nullptr;
        // Kept as a double: a float has about seven significant digits, far too few for seconds
        // since 1970 with milliseconds.
        h.epoch = std::strtod(w[1].c_str(), &end);
        if (!end || *end || !std::isfinite(h.epoch)) return fail("not a time: " + w[1]);
      } else if (k == "pref" && w.size() == 4) {
        PrefEntry e;
        e.key = w[2];
        if (w[1] == "int") {
          long long v = 0;
          if (!parse_long(w[3], v) || v < INT32_MIN || v > INT32_MAX) return fail("not an int: " + w[3]);
          e.type = PrefType::Int;
          e.value = static_cast<int32_t>(v);
        } else if (w[1] == "float") {
          float v = 0;
          if (!parse_float(w[3], v)) return fail("not a float: " + w[3]);
          e.type = PrefType::Float;
          e.value = v;
        } else if (w[1] == "string") {
          e.type = PrefType::String;
          e.value = w[3];
        } else {
          return fail("unknown preference type \"" + w[1] + "\"");
        }
        h.prefs.push_back(std::move(e));
      } else if (k == "file" && w.size() == 3) {
        // Runtime::start_replay appends the name to the save directory and opens it for writing,
        // so a slash or ".." would lead out of that directory.
        if (w[1].empty() || w[1].find('/') != std::string::npos || w[1] == "." || w[1] == "..")
          return fail("a save file must be a plain name: " + w[1]);
        h.files.emplace_back(w[1], w[2]);
      } else if (k == "begin" && w.size() == 1) {
        begun = true;
      } else {
        return fail("unexpected line in the header: \"" + line.substr(0, 80) + "\"");
      }
      continue;
    }
    RecordedEvent e;
    float a = 0, b = 0;
    long long v = 0;
    // Each branch tests the numbers along with the keyword, so a known keyword with a bad value,
    // such as a negative frame time, falls through to the general error at the end.
    if (k == "frame" && w.size() == 2 && parse_float(w[1], e.dt) && e.dt >= 0) {
      e.kind = RecordedEvent::Frame;
      ++r.frames;
    } else if (k == "touch" && w.size() == 5 && parse_long(w[2], v) && parse_float(w[3], a) && parse_float(w[4], b)) {
      // The position in this list becomes touch_kind ("release" gives 2), so the order must match
      // the list in Recorder::touch.
      static const char* kinds[] = {"press", "move", "release", "cancel"};
      auto it = std::find_if(std::begin(kinds), std::end(kinds), [&](const char* s) { return w[1] == s; });
      if (it == std::end(kinds)) return fail("unknown touch \"" + w[1] + "\"");
      e.kind = RecordedEvent::Touch;
      e.touch_kind = static_cast<int>(it - std::begin(kinds));
      e.id = static_cast<int>(v);
      e.p = {a, b};
    } else if (k == "ad" && w.size() == 4 && parse_float(w[1], a) && parse_float(w[2], b) &&
               (w[3] == "early" || w[3] == "late")) {
      e.kind = RecordedEvent::Ad;
      e.p = {a, b};
      e.late = w[3] == "late";
    } else if (k == "screen" && w.size() == 3 && parse_float(w[1], a) && parse_float(w[2], b) && a >= 1 && b >= 1) {
      e.kind = RecordedEvent::Screen;
      e.p = {a, b};
    } else if (k == "web" && w.size() == 2 && parse_long(w[1], v) && v >= 0 && v < INT32_MAX) {
      e.kind = RecordedEvent::Web;
      e.id = static_cast<int>(v);
    } else if (k == "end" && w.size() == 2 && parse_long(w[1], v)) {
      // A count that differs means frame lines were lost or added, so the recording is refused
      // rather than played with a gap.
      if (v != r.frames)
        return fail("the end line counts " + w[1] + " frames, the recording holds " + std::to_string(r.frames));
      r.complete = true;
      // Skips the push below: the end line is no event.
      continue;
    } else {
      return fail("not a recording line: \"" + line.substr(0, 80) + "\"");
    }
    r.events.push_back(e);
  }
  // The remaining checks run after the last line, so the number in their messages is that of the
  // last line read, or 0 for an empty file.
  if (!versioned) return fail("the file is empty");
  if (!begun) return fail("the recording ends inside its header");
  if (r.header.build.empty() || r.header.assets.empty()) return fail("the header lacks its build or assets line");
  if (r.header.options.start_scene.empty()) return fail("the header lacks its start scene");
  return r;
}

// Both checks want exact equality. The build is compared first because it is cheap; the
// fingerprint reads the whole assets tree.
std::string replay_refusal(const Recording& r, const std::string& assets) {
  if (r.header.build != build_version())
    return "the recording was made by drovenmark " + r.header.build + "; this is " + build_version() +
           ", which may play it differently";
  if (r.header.assets != assets_fingerprint(assets))
    return "the recording was made with other game data (assets " + r.header.assets + ", these are " +
           assets_fingerprint(assets) + ")";
  return {};
}

// Returns 2 when the recording or the save directory is unsuitable and 1 when no temporary
// directory can be made. o changes only on success, but out may already hold the recording when a
// later step fails.
int prepare_replay(Options& o, std::optional<Recording>& out) {
  std::string error;
  out = read_recording(o.replay, error);
  if (!out) {
    std::fprintf(stderr, "drovenmark: %s\n", error.c_str());
    return 2;
  }
  if (std::string why = replay_refusal(*out, assets_dir()); !why.empty()) {
    std::fprintf(stderr, "drovenmark: cannot replay %s: %s\n", o.replay.c_str(), why.c_str());
    return 2;
  }
  // What the command line may still say: where saves and the dump go, and the log.
  Options played = out->header.options;
  // played began as the recorded options, so whatever is not copied from o here, such as fps or
  // seed given on the command line, has no effect on the replay.
  played.headless = true;
  played.replay = o.replay;
  played.save_dir = o.save_dir;
  played.dump_scene = o.dump_scene;
  played.verbose = o.verbose;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (played.save_dir) {
    // Never into saves that exist: the replay writes its own from the recording's.
    if (fs::exists(*played.save_dir, ec) && !fs::is_empty(*played.save_dir, ec)) {
      std::fprintf(stderr,
                   "drovenmark: cannot replay into %s: it holds files; a replay starts from the recorded saves, so "
                   "give a new or empty --save-dir (or none for a temporary one)\n",
                   played.save_dir->c_str());
      return 2;
    }
  } else {
    std::string templ = (fs::temp_directory_path(ec) / "drovenmark-replay-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so templ holds the real name afterwards.
    if (!mkdtemp(templ.data())) {
      std::fprintf(stderr, "drovenmark: cannot make a directory for the replay's saves: %s\n", std::strerror(errno));
      return 1;
    }
    played.save_dir = templ;
    std::fprintf(stderr, "drovenmark: the replay's saves are in %s\n", templ.c_str());
  }
  o = std::move(played);
  return 0;
}

Recorder::~Recorder() {
  if (f_) std::fclose(f_);
}

// On failure f_ stays null, which turns every later write into a no-op.
bool Recorder::open(const std::string& path, std::string& error) {
  f_ = std::fopen(path.c_str(), "wb");
  if (!f_) error = "cannot write the recording " + path + ": " + std::strerror(errno);
  return f_ != nullptr;
}

// Call once, after open and before any event, because the reader accepts no event ahead of
// "begin". Build and assets are written bare, while preference keys, strings and files are quoted
// since they may hold spaces or line breaks.
void Recorder::header(const RecordingHeader& h) {
  if (!f_) return;
  std::fprintf(f_, "drovenmark-recording %d\nbuild %s\nassets %s\nseed %llu\n", kRecordingFormat, h.build.c_str(),
               h.assets.c_str(), h.options.seed);
  for (const OptionField& o : kRecordedOptions) std::fprintf(f_, "option %s %s\n", o.name, o.get(h.options).c_str());
  // Three decimals lose nothing here: Runtime::start_recording has already cut the epoch to
  // milliseconds, so run and replay start from the same value.
  std::fprintf(f_, "front %s\ntoday %s %s\nepoch %.3f\n", h.front.c_str(), date_text(h.today_local).c_str(),
               date_text(h.today_utc).c_str(), h.epoch);
  for (const PrefEntry& e : h.prefs) {
    std::string value;
    if (e.type == PrefType::Int)
      value = std::to_string(std::get<int32_t>(e.value));
    else if (e.type == PrefType::Float)
      value = float_text(std::get<float>(e.value), 9);
    else
      value = platform::quote_pref_text(std::get<std::string>(e.value));
    std::fprintf(f_, "pref %s %s %s\n", platform::to_string(e.type), platform::quote_pref_text(e.key).c_str(),
                 value.c_str());
  }
  for (const auto& [name, text] : h.files)
    std::fprintf(f_, "file %s %s\n", platform::quote_pref_text(name).c_str(), platform::quote_pref_text(text).c_str());
  std::fputs("begin\n", f_);
  // Puts the complete header on its way to the file before the first frame; a file cut off before
  // "begin" cannot be read back.
  std::fflush(f_);
}

void Recorder::screen(int w, int h) {
  if (f_) std::fprintf(f_, "screen %d %d\n", w, h);
}

void Recorder::touch(int kind, int id, platform::Vec2 p) {
  static const char* kinds[] = {"press", "move", "release", "cancel"};
  // A kind outside 0 to 3 has no name in the list and is left out of the recording.
  if (f_ && kind >= 0 && kind < 4) std::fprintf(f_, "touch %s %d %.9g %.9g\n", kinds[kind], id, p.x, p.y);
}

void Recorder::ad_press(platform::Vec2 p, bool late) {
  if (f_) std::fprintf(f_, "ad %.9g %.9g %s\n", p.x, p.y, late ? "late" : "early");
}

void Recorder::frame(float dt) {
  if (!f_) return;
  std::fprintf(f_, "frame %.9g\n", dt);
  // Also pushes out the screen, touch, ad and web lines buffered since the last flush.
  std::fflush(f_);
}

void Recorder::web(int n) {
  if (f_) std::fprintf(f_, "web %d\n", n);
}

// frames must equal the number of frame() calls, or read_recording refuses the file. The file
// itself is closed by the destructor.
void Recorder::end(long frames) {
  if (!f_) return;
  std::fprintf(f_, "end %ld\n", frames);
  std::fflush(f_);
}

}  // namespace app
