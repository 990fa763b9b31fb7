// ParamMap: the key/value map of a pair text "k=v&k=v" (no Windows call).
#pragma once

#include <map>
#include <string>

class ParamMap {
 public:
  ParamMap() = default;
  // Every piece with "=" sets map[key] := value; a later key replaces an
  // earlier one. Pieces without "=" carry nothing.
  explicit ParamMap(const std::string& pairText);

  // The value of key; a missing key is added with the empty value (so has()
  // answers true for it afterwards) and its empty value is returned.
  std::string& get(const std::string& key) { return entries_[key]; }
  bool has(const std::string& key) const { return entries_.count(key) != 0; }

  const std::map<std::string, std::string>& entries() const { return entries_; }

 private:
  std::map<std::string, std::string> entries_;
};
