#include "app/options.h"

int main(int argc, char** argv) {
  app::Options options;
  app::ParseResult r = app::parse_options(argc, argv, options);
  if (r.kind == app::ParseResult::Exit) return r.exit_code;
  return 0;
}
