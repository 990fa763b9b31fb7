/*
 * Writes minimal ZIP archives in memory for the reader tests. Each entry gets a local header and
 * its data, followed by the central directory and an end record with an optional comment. BuildZip
 * records where each part starts, so tests can patch fields in place with Put16 and Put32, which
 * write little-endian values over existing bytes. Sizes and counts are cast to 16 or 32 bits.
 */
#include "zip_builder.h"

#include <zlib.h>

namespace {

// Writes the low byte first, as ZIP fields require: 0x1234 is appended as 0x34 then 0x12.
void Add16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Add32(std::string& out, std::uint32_t v) {
  Add16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Add16(out, static_cast<std::uint16_t>(v >> 16));
}

std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  // Negative window bits make zlib write raw deflate data with no zlib header or trailer, the form
  // ZIP stores under method 8.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The buffer is sized to deflateBound plus a margin so that a single Z_FINISH call can write all
  // the output.
  std::string out(deflateBound(&stream, data.size()) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // total_out is the compressed length, so the spare room is trimmed off.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

// Overwrites existing bytes and never grows the buffer, so at + 1 must lie within bytes.
void BuiltZip::Put16(std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void BuiltZip::Put32(std::size_t at, std::uint32_t value) {
  Put16(at, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

BuiltZip BuildZip(const std::vector<ZipTestEntry>& entries, const std::string& comment) {
  BuiltZip zip;
  std::string directory;
  std::vector<std::string> records;
  for (const ZipTestEntry& entry : entries) {
    const std::string packed = entry.deflate ? RawDeflate(entry.data) : entry.data;
    // The CRC covers the uncompressed data, which is what a reader compares after inflating.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
    const std::uint16_t method = entry.deflate ? 8 : 0;
    const auto offset = static_cast<std::uint32_t>(zip.bytes.size());
    zip.localOffsets.push_back(offset);

    std::string& out = zip.bytes;
    Add32(out, 0x04034b50);
    // Version 20, no flags, zero time and date, and no extra field. The central record repeats the
    // same method, CRC and sizes.
    Add16(out, 20);
    Add16(out, 0);
    Add16(out, method);
    Add32(out, 0);  // time and date
    Add32(out, crc);
    Add32(out, static_cast<std::uint32_t>(packed.size()));
    Add32(out, static_cast<std::uint32_t>(entry.data.size()));
    Add16(out, static_cast<std::uint16_t>(entry.name.size()));
    Add16(out, 0);
    out += entry.name;
    out += packed;

    std::string record;
    // The central record is kept aside until all local entries are written, because the directory
    // must follow them.
    Add32(record, 0x02014b50);
    Add16(record, 20);
    Add16(record, 20);
    Add16(record, 0);
    Add16(record, method);
    Add32(record, 0);
    Add32(record, crc);
    Add32(record, static_cast<std::uint32_t>(packed.size()));
    Add32(record, static_cast<std::uint32_t>(entry.data.size()));
    Add16(record, static_cast<std::uint16_t>(entry.name.size()));
    Add16(record, 0);  // extra
    Add16(record, 0);  // comment
    Add16(record, 0);  // disk
    Add16(record, 0);  // internal attributes
    Add32(record, 0);  // external attributes
    Add32(record, offset);
    record += entry.name;
    records.push_back(record);
  }
  // The directory starts right after the last entry's data. Its offset and size go into the end
  // record.
  const auto directoryOffset = static_cast<std::uint32_t>(zip.bytes.size());
  for (const std::string& record : records) {
    zip.directoryOffsets.push_back(zip.bytes.size());
    zip.bytes += record;
  }
  const auto directorySize = static_cast<std::uint32_t>(zip.bytes.size() - directoryOffset);
  zip.endOffset = zip.bytes.size();
  Add32(zip.bytes, 0x06054b50);
  Add16(zip.bytes, 0);
  Add16(zip.bytes, 0);
  // The entry count on this disk and the total count are equal, which describes a single-disk
  // archive.
  Add16(zip.bytes, static_cast<std::uint16_t>(entries.size()));
  Add16(zip.bytes, static_cast<std::uint16_t>(entries.size()));
  Add32(zip.bytes, directorySize);
  Add32(zip.bytes, directoryOffset);
  Add16(zip.bytes, static_cast<std::uint16_t>(comment.size()));
  zip.bytes += comment;
  return zip;
}
