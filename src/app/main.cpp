#include <cstdio>

#include "app/options.h"
#include "app/runtime.h"

int main(int argc, char** argv) {
  app::Options options;
  app::ParseResult r = app::parse_options(argc, argv, options);
  if (r.kind == app::ParseResult::Exit) return r.exit_code;
  if (options.prefs_dump) return app::run_prefs_dump(options);

  app::Runtime runtime(options);
  std::string error;
  if (!runtime.start(error)) {
    std::fprintf(stderr, "drovenmark: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
