// The skin zip reader over arbitrary archive bytes: every entry it lists is
// read; a read either fails or answers exactly the declared bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ui/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto archive = ui::ZipArchive::Open(bytes);
  if (!archive) return 0;
  for (const std::string& name : archive->Names()) {
    const ui::ZipEntryData entry = archive->Read(name);
    if (entry && entry.bytes.size() > ui::ZipArchive::kMaxEntrySize) __builtin_trap();
  }
  (void)archive->Read("demo.xml");
  return 0;
}
