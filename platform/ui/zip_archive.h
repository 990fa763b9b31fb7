// A small reader of zip archives held in memory (the skin archives): stored and
// deflated entries, CRC checked. Every offset and size is checked against the
// buffer, so a truncated or lying archive is refused, never over-read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class ZipError {
  None,
  NotAnArchive,  // no end-of-central-directory record
  Truncated,     // a record or an entry's data runs past the buffer
  Corrupt,       // a bad signature, an inflate error, or sizes that do not match the data
  Unsupported,   // encrypted, zip64 or a method other than stored and deflate
  TooLarge,      // an entry larger than kMaxEntrySize
  NotFound,
  CrcMismatch,
};

const char* ZipErrorText(ZipError error);

struct ZipEntryData {
  ZipError error = ZipError::None;
  std::string bytes;
  explicit operator bool() const { return error == ZipError::None; }
};

class ZipArchive {
 public:
  // Skins are small; anything above this is refused rather than allocated.
  static constexpr std::uint32_t kMaxEntrySize = 64u * 1024 * 1024;

  // Reads the central directory. The bytes stay the caller's and must outlive
  // the archive.
  static std::optional<ZipArchive> Open(std::span<const std::uint8_t> bytes, ZipError* error = nullptr);

  // The entry of that exact name ('\' counts as '/'), inflated and CRC checked.
  ZipEntryData Read(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t localOffset = 0;
  };

  ZipArchive(std::span<const std::uint8_t> bytes, std::size_t directoryOffset, std::vector<Entry> entries)
      : bytes_(bytes), directoryOffset_(directoryOffset), entries_(std::move(entries)) {}
  ZipEntryData Extract(const Entry& entry) const;

  std::span<const std::uint8_t> bytes_;
  std::size_t directoryOffset_ = 0;  // entry data must end before the directory
  std::vector<Entry> entries_;
};

}  // namespace ui
