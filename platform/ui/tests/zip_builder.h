// Builds small zip archives in memory for the reader's tests, with every field
// reachable so a test can make the archive lie.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ZipTestEntry {
  std::string name;
  std::string data;
  bool deflate = false;
};

struct BuiltZip {
  std::string bytes;
  std::vector<std::size_t> localOffsets;      // of each local header
  std::vector<std::size_t> directoryOffsets;  // of each central directory record
  std::size_t endOffset = 0;                  // of the end-of-directory record

  std::span<const std::uint8_t> span() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  }
  void Put16(std::size_t at, std::uint16_t value);
  void Put32(std::size_t at, std::uint32_t value);
};

BuiltZip BuildZip(const std::vector<ZipTestEntry>& entries, const std::string& comment = "");
