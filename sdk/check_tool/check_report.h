// qonet-check's verdicts and their English text, from the facts of a folder
// and the platform check's outcome. No Windows call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "folder_facts.h"
#include "platform_probe.h"

// A warning is something the session starts without but a later export
// misses; only problems make a folder NOT READY.
enum class Mark { kOk, kProblem, kWarning, kNote };

struct ReportLine {
  Mark mark;
  std::string text;
};

struct ReportSection {
  std::string title;
  std::vector<ReportLine> lines;
};

struct CheckReport {
  std::vector<ReportSection> sections;
  bool Ready() const;  // no problem anywhere
  size_t Problems() const;
};

// The origin the platform check posts to: api_url as the library takes it,
// when the folder has a usable one; nullopt otherwise (nothing is sent then).
std::optional<std::string> ProbeOrigin(const FolderFacts& facts);

// probe: the platform check's outcome, when it ran.
CheckReport ReportFor(const FolderFacts& facts, const std::optional<ProbeOutcome>& probe);

// The whole report as printed (UTF-8, "\n" line ends), ending in the verdict.
std::string ReportText(const CheckReport& report);

// A channel's name for people, e.g. "the platform's PC client (tarno_pc, channel 10)".
std::string ChannelDisplayName(ChannelID channel);
