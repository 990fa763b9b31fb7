/*
 * Tests the zip reader against archives that BuildZip writes in memory and against the archive the
 * build embeds in the executable. A test builds the bytes, may overwrite single fields by offset
 * with Put16 or Put32, then opens the archive and checks the ZipError that Open or Read reports.
 * The edited offsets follow the layout BuildZip writes, so any change to that layout moves them.
 * Every test opens its own copy of the bytes, so no state is shared between tests.
 */
#include "ui/zip_archive.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "ui/skin_resources.h"
#include "zip_builder.h"

namespace {

using ui::ZipArchive;
using ui::ZipError;

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The entries cover what the reader must handle: a stored file, a deflated file repeated 2000
// times so it compresses, binary bytes, and empty entries under both methods. The explicit length
// of 12 keeps the leading NUL byte; without it the string would stop at that byte and be empty.
const std::vector<ZipTestEntry> kEntries = {
    {"stored.xml", "<Window size=\"1,1\"/>", false},
    {"deflated.xml", Repeated("<Label text=\"支付\"/>\n", 2000), true},
    {"images/bytes.bin", std::string("\0\x01\xFF\x80 binary", 12), true},
    {"empty_stored", "", false},
    {"empty_deflated", "", true},
};

// Merges the two ways to fail into one result. If Open fails, its error is returned; otherwise the
// error from reading name is returned.
ZipError ReadError(const BuiltZip& zip, const std::string& name) {
  ZipError error = ZipError::None;
  auto archive = ZipArchive::Open(zip.span(), &error);
  if (!archive) return error;
  return archive->Read(name).error;
}

TEST(ZipArchive, ReadsStoredAndDeflatedEntries) {
  const BuiltZip zip = BuildZip(kEntries, "a comment at the end");
  auto archive = ZipArchive::Open(zip.span());
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Names().size(), kEntries.size());
  for (const ZipTestEntry& entry : kEntries) {
    const auto data = archive->Read(entry.name);
    EXPECT_EQ(data.error, ZipError::None) << entry.name;
    EXPECT_EQ(data.bytes, entry.data) << entry.name;
  }
  EXPECT_EQ(archive->Read("images\\bytes.bin").bytes, kEntries[2].data);  // '\' counts as '/'
}

TEST(ZipArchive, ANameNotInTheArchiveIsNotFound) {
  const BuiltZip zip = BuildZip(kEntries);
  // Lookup is exact. Changed case, a trailing space, a directory prefix and the empty name all
  // miss.
  for (const char* name : {"missing.xml", "STORED.XML", "stored.xml ", "images/", ""}) {
    EXPECT_EQ(ReadError(zip, name), ZipError::NotFound) << name;
  }
}

TEST(ZipArchive, RefusesDataThatDoesNotMatchItsChecksum) {
  BuiltZip stored = BuildZip({kEntries[0]});
  // Data begins after the 30-byte fixed local header and the name, so for "stored.xml" it starts
  // at offset + 30 + 10. XOR with 0x20 changes one data byte but keeps the length, so only the CRC
  // check can catch it.
  stored.bytes[stored.localOffsets[0] + 30 + kEntries[0].name.size()] ^= 0x20;  // a byte of the data
  EXPECT_EQ(ReadError(stored, kEntries[0].name), ZipError::CrcMismatch);

  BuiltZip deflated = BuildZip({kEntries[1]});
  // The stored path is checked by changing the data. The deflated path is checked by changing the
  // expected CRC instead.
  deflated.Put32(deflated.directoryOffsets[0] + 16, 0x12345678);  // the directory's CRC
  EXPECT_EQ(ReadError(deflated, kEntries[1].name), ZipError::CrcMismatch);
}

TEST(ZipArchive, EveryTruncationIsRefused) {
  const BuiltZip zip = BuildZip(kEntries, "comment");
  // Every prefix length is tried. A cut archive may still open, but if it does, no entry may read
  // without an error.
  for (std::size_t length = 0; length < zip.bytes.size(); ++length) {
    BuiltZip cut = zip;
    cut.bytes.resize(length);
    auto archive = ZipArchive::Open(cut.span());
    if (!archive) continue;
    for (const ZipTestEntry& entry : kEntries) {
      EXPECT_NE(archive->Read(entry.name).error, ZipError::None) << "cut at " << length << ": " << entry.name;
    }
  }
}

TEST(ZipArchive, RefusesAnArchiveThatLiesAboutItsEntries) {
  const std::string deflated = kEntries[1].name;
  const std::string stored = kEntries[0].name;
  // The exact inflated length, so the two cases below can claim one byte more and one byte less.
  const auto inflated = static_cast<std::uint32_t>(kEntries[1].data.size());
  struct Case {
    const char* lie;
    std::string entry;
    std::function<void(BuiltZip&)> edit;
    ZipError error;
  } cases[] = {
      {"size larger than the data inflates to", deflated,
       [inflated](BuiltZip& z) { z.Put32(z.directoryOffsets[0] + 24, inflated + 1); }, ZipError::Corrupt},
      {"size smaller than the data inflates to", deflated,
       [inflated](BuiltZip& z) { z.Put32(z.directoryOffsets[0] + 24, inflated - 1); }, ZipError::Corrupt},
      {"stored size differs from the packed size", stored,
       [](BuiltZip& z) { z.Put32(z.directoryOffsets[0] + 24, 5); }, ZipError::Corrupt},
      {"packed size runs into the directory", stored,
       [](BuiltZip& z) { z.Put32(z.directoryOffsets[0] + 20, 0x7000); }, ZipError::Truncated},
      {"local header beyond the data", stored,
       [](BuiltZip& z) { z.Put32(z.directoryOffsets[0] + 42, 0x10000); }, ZipError::Truncated},
      {"local header signature wrong", stored, [](BuiltZip& z) { z.Put32(z.localOffsets[0], 0x01020304); },
       ZipError::Corrupt},
      {"more entries than the directory holds", stored, [](BuiltZip& z) { z.Put16(z.endOffset + 10, 9); },
       ZipError::Truncated},
      {"directory beyond the end record", stored, [](BuiltZip& z) { z.Put32(z.endOffset + 16, 0x100000); },
       ZipError::Truncated},
      {"unknown method", stored, [](BuiltZip& z) { z.Put16(z.directoryOffsets[0] + 10, 12); },
       ZipError::Unsupported},
      {"encrypted", stored, [](BuiltZip& z) { z.Put16(z.directoryOffsets[0] + 8, 1); }, ZipError::Unsupported},
      {"size above the limit", stored,
       [](BuiltZip& z) { z.Put32(z.directoryOffsets[0] + 24, ZipArchive::kMaxEntrySize + 1); },
       ZipError::TooLarge},
  };
  // Each case builds a fresh two-entry archive and edits its first entry. The edits use central
  // record offsets as BuildZip writes them: flags +8, method +10, CRC +16, packed size +20, size
  // +24, local header offset +42. In the end record, the total entry count is at +10 and the
  // directory offset at +16.
  for (const Case& c : cases) {
    BuiltZip zip = BuildZip({c.entry == stored ? kEntries[0] : kEntries[1], kEntries[2]});
    c.edit(zip);
    EXPECT_EQ(ReadError(zip, c.entry), c.error) << c.lie;
  }
}

TEST(ZipArchive, TextThatIsNoArchiveIsRefused) {
  // Input that is empty, a bare "PK", plain text or a run of NULs must fail with NotAnArchive and
  // no other error.
  for (const std::string& text : {std::string(), std::string("PK"), std::string(100, 'x'), std::string(30, '\0')}) {
    ZipError error = ZipError::None;
    EXPECT_FALSE(ZipArchive::Open({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &error));
    EXPECT_EQ(error, ZipError::NotAnArchive);
  }
}

TEST(ZipArchive, ReadsTheArchiveTheBuildMadeIntoTheResources) {
  // This is the same resource, number 130 of type "ZIPRES", that TestWindow loads by default.
  const auto bytes = ui::LoadResourceBytes(GetModuleHandleW(nullptr), 130, L"ZIPRES");
  ASSERT_TRUE(bytes);
  auto archive =
      ZipArchive::Open({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
  ASSERT_TRUE(archive);
  for (const char* name : {"window.xml", "browser.xml", "not_xml.xml", "images/square.png"}) {
    const auto entry = archive->Read(name);
    EXPECT_EQ(entry.error, ZipError::None) << name;
    EXPECT_FALSE(entry.bytes.empty()) << name;
  }
  EXPECT_TRUE(archive->Read("window.xml").bytes.starts_with("<?xml"));
  // The two entries are checked by their first bytes: an XML declaration and the PNG signature.
  EXPECT_TRUE(archive->Read("images/square.png").bytes.starts_with("\x89PNG"));
}

}  // namespace
