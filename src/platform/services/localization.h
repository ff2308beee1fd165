#pragma once
// Interface texts in several languages. The terms table is a CSV file: a
// header row (the term column, then one column per language name), then one
// row per term. The current language is chosen by name and kept between runs
// in language.txt in the save directory. A term with no translation in the
// current language shows as the term itself.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/signal.h"

namespace platform {

class Localization {
 public:
  // An empty save_dir keeps the language for this run only.
  explicit Localization(std::string save_dir = {});

  // Replaces the table with the file's. A file that cannot be read logs an
  // error and leaves the table as it was; a broken one keeps what could be read.
  bool load_file(const std::string& path);
  void load_text(std::string_view csv, std::string_view source);

  const std::vector<std::string>& languages() const { return languages_; }
  bool has_language(std::string_view name) const;
  const std::string& current_language() const { return current_; }
  // An unknown name logs a warning and keeps the current language.
  bool set_language(std::string_view name);

  std::string translate(std::string_view term) const;
  bool has_term(std::string_view term) const { return terms_.find(term) != terms_.end(); }
  size_t term_count() const { return terms_.size(); }

  // Emitted after the current language (or the table) changes.
  Signal<> changed;

  std::string language_file() const;

 private:
  void pick_language_after_load();
  void save_language() const;
  std::string read_saved_language() const;
  int language_index(std::string_view name) const;

  std::string save_dir_;
  std::vector<std::string> languages_;
  std::map<std::string, std::vector<std::string>, std::less<>> terms_;  // term -> one cell per language
  std::string current_;
  int current_index_ = -1;
};

}  // namespace platform
