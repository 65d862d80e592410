#pragma once

#include <memory>
#include <string_view>

namespace orlune {

// The order a file browser lists names in: the user's locale, letter case
// ignored, runs of digits compared by value ("folder 2" before "folder 10").
// Build one per sort; falls back to byte order when no collator can be made.
class FileBrowserOrder {
 public:
  FileBrowserOrder();
  ~FileBrowserOrder();
  FileBrowserOrder(const FileBrowserOrder&) = delete;
  FileBrowserOrder& operator=(const FileBrowserOrder&) = delete;

  // Negative, zero or positive.
  int compare(std::string_view a, std::string_view b) const;
  bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orlune
