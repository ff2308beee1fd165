/*
 * Loads a table of terms by language, keeps track of the chosen language and looks terms up in it.
 * A load builds the new table aside, moves it in, settles the language by name and then emits
 * changed; a lookup uses only the column index settled there. set_language moves that index,
 * writes the name to disk and emits changed. The name in current_ and the number in current_index_
 * must change together.
 */
#include "platform/services/localization.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/services/csv.h"

namespace platform {

namespace {

bool read_file(const std::string& path, std::string& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // fread returns 0 at the end of the file as well as on an error, so the stream's error flag
  // tells them apart; it must be read before fclose ends the stream.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) error = "read error";
  return !failed;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

Localization::Localization(std::string save_dir) : save_dir_(std::move(save_dir)) {}

std::string Localization::language_file() const {
  if (save_dir_.empty()) return {};
  return (std::filesystem::path(save_dir_) / "language.txt").string();
}

bool Localization::load_file(const std::string& path) {
  std::string text, error;
  if (!read_file(path, text, error)) {
    log_error("localization: cannot read " + path + ": " + error + "; keeping " + std::to_string(terms_.size()) +
              " terms");
    if (current_.empty()) pick_language_after_load();
    return false;
  }
  load_text(text, path);
  return true;
}

void Localization::load_text(std::string_view csv, std::string_view source) {
  const std::string src(source);
  CsvTable table = parse_csv(csv);
  for (const CsvProblem& p : table.problems)
    log_warning("localization: " + src + " line " + std::to_string(p.line) + ": " + p.message);

  // Skipped header cells make language numbers differ from column numbers. A header of id,
  // English, blank, French gives languages {English, French} and column_of {1, 3}, so a row of hi,
  // Hello, x, Salut is stored as {Hello, Salut}.
  std::vector<std::string> languages;
  std::vector<int> column_of;  // language index -> CSV column
  std::map<std::string, std::vector<std::string>, std::less<>> terms;
  if (table.rows.empty()) {
    log_warning("localization: " + src + " has no header row; no terms loaded");
  } else {
    const auto& header = table.rows[0];
    for (size_t col = 1; col < header.size(); ++col) {
      const std::string& name = header[col];
      if (name.empty()) {
        log_warning("localization: " + src + ": column " + std::to_string(col + 1) + " has no language name; skipped");
        continue;
      }
      bool dup = false;
      for (const auto& l : languages) dup = dup || l == name;
      if (dup) {
        log_warning("localization: " + src + ": language \"" + name + "\" appears twice; the first column is used");
        continue;
      }
      languages.push_back(name);
      column_of.push_back(static_cast<int>(col));
    }
    for (size_t r = 1; r < table.rows.size(); ++r) {
      const auto& row = table.rows[r];
      if (row.empty() || row[0].empty()) continue;  // blank lines
      if (terms.count(row[0])) {
        log_warning("localization: " + src + ": term \"" + row[0] + "\" appears twice; the first row is used");
        continue;
      }
      // One cell per language, whatever the row's length: translate indexes this vector without a
      // check. Cells a short row lacks stay empty and so read as untranslated.
      std::vector<std::string> cells(languages.size());
      for (size_t l = 0; l < languages.size(); ++l) {
        size_t col = static_cast<size_t>(column_of[l]);
        if (col < row.size()) cells[l] = row[col];
      }
      terms.emplace(row[0], std::move(cells));
    }
  }
  languages_ = std::move(languages);
  terms_ = std::move(terms);
  log_info("localization: " + std::to_string(terms_.size()) + " terms in " + std::to_string(languages_.size()) +
           " languages from " + src);
  // Comes after the moves, since the old index may point at another language's column or past the
  // end of the new list, and before changed, whose listeners may translate.
  pick_language_after_load();
  changed.emit();
}

// Tries the current name, then the saved one, then the first language in the table; with no
// languages the index becomes -1 and translate returns the terms themselves.
void Localization::pick_language_after_load() {
  if (int idx = language_index(current_); idx >= 0 && !current_.empty()) {
    current_index_ = idx;
    return;
  }
  // The name as written, else without the blanks a hand edit may add.
  const std::string written = read_saved_language();
  // A file holding "French\r\n" loses its line feed on reading, so written is "French\r" and
  // trimming gives "French".
  const std::string saved(trim(written));
  for (const std::string& name : {written, saved}) {
    if (int idx = language_index(name); idx >= 0 && !name.empty()) {
      current_ = name;
      current_index_ = idx;
      return;
    }
  }
  current_index_ = languages_.empty() ? -1 : 0;
  current_ = languages_.empty() ? std::string() : languages_[0];
  // The saved choice stays in its file: a later table may know it again.
  if (!saved.empty() && !languages_.empty())
    log_warning("localization: saved language \"" + saved + "\" is not in the table; using \"" + current_ + "\"");
}

int Localization::language_index(std::string_view name) const {
  for (size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i] == name) return static_cast<int>(i);
  return -1;
}

bool Localization::has_language(std::string_view name) const { return language_index(name) >= 0; }

bool Localization::set_language(std::string_view name) {
  const int idx = language_index(name);
  if (idx < 0) {
    log_warning("localization: unknown language \"" + std::string(name) + "\"; keeping \"" + current_ + "\"");
    return false;
  }
  // Choosing the language already in use counts as success, with no file write and no signal.
  if (idx == current_index_) return true;
  current_index_ = idx;
  current_ = languages_[static_cast<size_t>(idx)];
  log_info("localization: language is now " + current_);
  // A failed save is only logged: the new language still holds for this run and listeners still
  // hear of it.
  save_language();
  changed.emit();
  return true;
}

std::string Localization::translate(std::string_view term) const {
  auto it = terms_.find(term);
  if (it == terms_.end() || current_index_ < 0) return std::string(term);
  const std::string& cell = it->second[static_cast<size_t>(current_index_)];
  return cell.empty() ? std::string(term) : cell;
}

std::string Localization::read_saved_language() const {
  const std::string path = language_file();
  if (path.empty()) return {};
  std::string text, error;
  if (!read_file(path, text, error)) return {};  // first run: no file yet
  // save_language ends the name with one line feed.
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

void Localization::save_language() const {
  const std::string path = language_file();
  if (path.empty()) return;
  // Written beside and renamed over, so a crash mid-write never leaves half a name.
  const std::string tmp = path + ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(save_dir_, ec);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f != nullptr;
  // errno is copied before a later call can change it. A directory that could not be made shows up
  // here too, as the result of create_directories is not looked at.
  std::string reason = ok ? std::string() : std::strerror(errno);
  if (f) {
    const std::string line = current_ + "\n";
    ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // Buffered bytes may be written out only on closing, so a full disk can show up here; closing
    // also comes before the rename, which needs the complete file.
    if (std::fclose(f) != 0) ok = false;
    if (ok) {
      std::filesystem::rename(tmp, path, ec);
      if (ec) {
        ok = false;
        reason = ec.message();
      }
    } else {
      reason = "write failed";
    }
  }
  if (!ok) {
    // The new name went only to the temporary file, so a write that failed leaves an earlier
    // language.txt as it was.
    std::filesystem::remove(tmp, ec);
    log_warning("localization: cannot save the language to " + path + ": " + reason);
  }
}

}  // namespace platform
