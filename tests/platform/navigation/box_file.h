#pragma once
// Boxes saved from a level's mesh build, one per line: centre, rotation
// (x y z w), half extents; '#' starts a comment.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/navigation/navigation_mesh_builder.h"

namespace platform::test_data {

inline std::vector<NavigationBox> read_boxes(const std::string& path) {
  std::vector<NavigationBox> boxes;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    float v[10];
    std::istringstream ls(line);
    std::string word;
    int n = 0;
    while (n < 10 && ls >> word) v[n++] = std::strtof(word.c_str(), nullptr);
    if (n != 10) continue;
    boxes.push_back({{v[0], v[1], v[2]}, Quat{v[3], v[4], v[5], v[6]}, {v[7], v[8], v[9]}});
  }
  return boxes;
}

inline std::vector<NavigationBox> level25_boxes() {
  return read_boxes(std::string(DROVENMARK_SOURCE_DIR) + "/tests/data/navigation/level25_boxes.txt");
}

}  // namespace platform::test_data
