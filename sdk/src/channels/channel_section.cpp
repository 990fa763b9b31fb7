/*
 * Reads a channel's five section values from a settings file. Section and key names are converted
 * from the ANSI code page to wide text, and each value read back is stored as UTF-8 with its
 * character count.
 */
#include "channels/channel_section.h"

#include <windows.h>

#include "session/config_reads.h"
#include "session/system_helpers.h"
#include "base/module_path.h"
#include "base/text_convert.h"

std::wstring ProgramFileName() { return base::ModulePath(nullptr); }

SectionRead ReadChannelSection(const char* section, const std::wstring& file) {
  SectionRead read;
  std::string* targets[] = {&read.values.channel, &read.values.gameId, &read.values.gameName,
                            &read.values.pfGameId, &read.values.packageId};
  const std::wstring sectionW = base::CodePageToWide(CP_ACP, section);
  // The index pairs each key in kChannelSectionKeys with the member at the same position in
  // targets.
  for (int i = 0; i < 5; ++i) {
    wchar_t buffer[kIniValueBuffer] = {};
    const std::wstring key = base::CodePageToWide(CP_ACP, kChannelSectionKeys[i]);
    read.counts[i] = ReadConfigValue(file, sectionW.c_str(), key.c_str(), buffer, kIniValueBuffer);
    *targets[i] = base::WideToUtf8(std::wstring(buffer, read.counts[i]));
  }
  return read;
}
