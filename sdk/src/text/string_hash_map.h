// A string map with hashed lookup that iterates in first-insertion order, so
// texts built from it keep the order of the launch text they came from.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class StringHashMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  // Sets key to value; a key already present keeps its place.
  void set(const std::string& key, const std::string& value) {
    auto found = index_.find(key);
    if (found != index_.end()) {
      entries_[found->second].second = value;
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, value);
  }

  const std::string* find(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
  }

  size_t size() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};
