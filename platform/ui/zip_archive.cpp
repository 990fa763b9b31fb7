/*
 * Finds the end record of an in-memory zip archive, then reads each central directory record into
 * an Entry holding name, flags, method, CRC, sizes and local header offset. Read matches a name
 * and passes the entry to Extract, which locates the data behind its local header, copies or
 * inflates it and checks the CRC. Failures come back as a ZipError.
 */
#include "zip_archive.h"

#include <algorithm>

#include <zlib.h>

namespace ui {
namespace {

constexpr std::uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;

// Little-endian; callers check the range first.
std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// True when [at, at + length) lies inside a buffer of `size` bytes.
bool Fits(std::size_t size, std::size_t at, std::size_t length) {
  // Never forms at + length, so nothing wraps: size 100, at 90, length 20 gives 20 <= 10, false.
  return at <= size && length <= size - at;
}

std::string NormaliseName(std::string_view name) {
  std::string out(name);
  // Lets img\a.png and img/a.png name the same entry.
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

ZipEntryData Failed(ZipError error) {
  ZipEntryData data;
  data.error = error;
  return data;
}

// Inflates raw deflate data that must give exactly `size` bytes. One spare byte
// of room lets a stream that runs longer than declared show itself.
ZipError Inflate(std::span<const std::uint8_t> packed, std::uint32_t size, std::string& out) {
  // With size 10 the buffer holds 11 bytes, so a stream yielding 11 leaves total_out at 11 and
  // fails; kMaxEntrySize keeps the + 1 from wrapping.
  out.assign(static_cast<std::size_t>(size) + 1, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return ZipError::Corrupt;
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // All input and output room are given at once; a stream cut short never reaches Z_STREAM_END.
  const int rc = inflate(&stream, Z_FINISH);
  const bool complete = rc == Z_STREAM_END && stream.total_out == size;
  inflateEnd(&stream);
  out.resize(size);
  return complete ? ZipError::None : ZipError::Corrupt;
}

}  // namespace

const char* ZipErrorText(ZipError error) {
  switch (error) {
    case ZipError::None: return "ok";
    case ZipError::NotAnArchive: return "not a zip archive";
    case ZipError::Truncated: return "truncated archive";
    case ZipError::Corrupt: return "corrupt archive";
    case ZipError::Unsupported: return "unsupported zip feature";
    case ZipError::TooLarge: return "entry too large";
    case ZipError::NotFound: return "no such entry";
    case ZipError::CrcMismatch: return "CRC mismatch";
  }
  return "?";
}

std::optional<ZipArchive> ZipArchive::Open(std::span<const std::uint8_t> bytes, ZipError* error) {
  ZipError ignored;
  // Without an error pointer the status goes to a local; every return before the end record is
  // found reports NotAnArchive.
  ZipError& err = error ? *error : ignored;
  err = ZipError::NotAnArchive;
  if (bytes.size() < kEndOfDirectorySize) return std::nullopt;

  // The end record is the last thing in the file, followed only by its comment.
  std::size_t end = bytes.size() - kEndOfDirectorySize;
  // The comment is at most 0xFFFF bytes: for a 100022-byte file end starts at 100000 and lowest is
  // 34465.
  const std::size_t lowest = end > kMaxCommentSize ? end - kMaxCommentSize : 0;
  for (;; --end) {
    // Signature bytes met inside data or a comment count only if the comment length at offset 20
    // reaches exactly the buffer's end.
    if (Read32(bytes, end) == kEndOfDirectorySignature &&
        end + kEndOfDirectorySize + Read16(bytes, end + 20) == bytes.size()) {
      break;
    }
    // After the test so lowest itself is tried, before the decrement so end never wraps.
    if (end == lowest) return std::nullopt;
  }

  const std::uint16_t count = Read16(bytes, end + 10);
  const std::uint32_t directorySize = Read32(bytes, end + 12);
  const std::uint32_t directoryOffset = Read32(bytes, end + 16);
  // All-ones values mark zip64.
  if (directoryOffset == 0xFFFFFFFF || count == 0xFFFF) {
    err = ZipError::Unsupported;
    return std::nullopt;
  }
  // Bounded by the end record, not the buffer's end.
  if (!Fits(end, directoryOffset, directorySize)) {
    err = ZipError::Truncated;
    return std::nullopt;
  }

  std::vector<Entry> entries;
  std::size_t at = directoryOffset;
  const std::size_t directoryEnd = directoryOffset + directorySize;
  for (std::uint16_t i = 0; i < count; ++i) {
    // A count larger than the directory holds ends here as Truncated.
    if (!Fits(directoryEnd, at, kDirectoryEntrySize)) {
      err = ZipError::Truncated;
      return std::nullopt;
    }
    if (Read32(bytes, at) != kDirectoryEntrySignature) {
      err = ZipError::Corrupt;
      return std::nullopt;
    }
    Entry entry;
    entry.flags = Read16(bytes, at + 8);
    entry.method = Read16(bytes, at + 10);
    entry.crc = Read32(bytes, at + 16);
    entry.packedSize = Read32(bytes, at + 20);
    entry.size = Read32(bytes, at + 24);
    const std::size_t nameLength = Read16(bytes, at + 28);
    const std::size_t extraLength = Read16(bytes, at + 30);
    const std::size_t commentLength = Read16(bytes, at + 32);
    entry.localOffset = Read32(bytes, at + 42);
    const std::size_t recordLength = kDirectoryEntrySize + nameLength + extraLength + commentLength;
    // Name, extra field and comment must fit too before the name is copied.
    if (!Fits(directoryEnd, at, recordLength)) {
      err = ZipError::Truncated;
      return std::nullopt;
    }
    entry.name.assign(reinterpret_cast<const char*>(bytes.data() + at + kDirectoryEntrySize), nameLength);
    entries.push_back(std::move(entry));
    at += recordLength;
  }
  err = ZipError::None;
  // The directory offset is kept as the bound every entry's data must end before.
  return ZipArchive(bytes, directoryOffset, std::move(entries));
}

std::vector<std::string> ZipArchive::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

ZipEntryData ZipArchive::Read(std::string_view name) const {
  const std::string wanted = NormaliseName(name);
  for (const Entry& entry : entries_) {
    // Linear search; with duplicate names the first in directory order wins.
    if (NormaliseName(entry.name) == wanted) return Extract(entry);
  }
  return Failed(ZipError::NotFound);
}

ZipEntryData ZipArchive::Extract(const Entry& entry) const {
  // Flag bit 0 is encryption; all-ones sizes are zip64 markers.
  if ((entry.flags & kFlagEncrypted) || (entry.method != kMethodStored && entry.method != kMethodDeflate) ||
      entry.size == 0xFFFFFFFF || entry.packedSize == 0xFFFFFFFF) {
    return Failed(ZipError::Unsupported);
  }
  // Checked before any allocation.
  if (entry.size > kMaxEntrySize) return Failed(ZipError::TooLarge);
  // The local header, like the data, must lie wholly before the directory.
  if (!Fits(directoryOffset_, entry.localOffset, kLocalHeaderSize)) return Failed(ZipError::Truncated);
  if (Read32(bytes_, entry.localOffset) != kLocalHeaderSignature) return Failed(ZipError::Corrupt);
  // The local header repeats name and extra field with lengths of its own; the
  // sizes come from the directory (they may be zero here with a data descriptor).
  const std::size_t dataOffset = static_cast<std::size_t>(entry.localOffset) + kLocalHeaderSize +
                                 Read16(bytes_, entry.localOffset + 26) + Read16(bytes_, entry.localOffset + 28);
  // The local header's own lengths place the data, so its range is checked again here.
  if (!Fits(directoryOffset_, dataOffset, entry.packedSize)) return Failed(ZipError::Truncated);
  const auto packed = bytes_.subspan(dataOffset, entry.packedSize);

  ZipEntryData data;
  if (entry.method == kMethodStored) {
    // Stored data is taken as is, so both sizes must agree.
    if (entry.packedSize != entry.size) return Failed(ZipError::Corrupt);
    data.bytes.assign(reinterpret_cast<const char*>(packed.data()), packed.size());
  } else {
    if (ZipError e = Inflate(packed, entry.size, data.bytes); e != ZipError::None) return Failed(e);
  }
  // Compared with the directory's CRC, not the local header's.
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(data.bytes.data()), static_cast<uInt>(data.bytes.size()));
  if (crc != entry.crc) return Failed(ZipError::CrcMismatch);
  return data;
}

}  // namespace ui
