#include "check_report.h"

#include "config_checks.h"
#include "platform_api/platform_answer.h"
#include "platform_api/api_client.h"

namespace {

constexpr size_t kShownAnswerBytes = 120;

ReportLine Ok(std::string text) { return {Mark::kOk, std::move(text)}; }
ReportLine Problem(std::string text) { return {Mark::kProblem, std::move(text)}; }
ReportLine Note(std::string text) { return {Mark::kNote, std::move(text)}; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Text from outside (the platform's answer), made safe to print: at most
// kShownAnswerBytes bytes, cut before a UTF-8 continuation byte, control
// characters as blanks.
std::string Shown(const std::string& text) {
  size_t end = text.size() < kShownAnswerBytes ? text.size() : kShownAnswerBytes;
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  std::string shown = text.substr(0, end);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return end < text.size() ? shown + "..." : shown;
}

std::string KeyName(const KeyValue& value) { return "[" + value.section + "] " + value.key; }

ReportLine ValueLine(const KeyValue& value) {
  const ValueCheck check = CheckValue(value.section, value.key, value.value);
  const bool secret = value.key == "token_key";
  switch (check.verdict) {
    case ValueVerdict::kMissing:
      if (value.key == "api_url") {
        return Problem(KeyName(value) + " is missing: the library would use its built-in address " +
                       ApiBaseUrlFrom(""));
      }
      return Problem(KeyName(value) + " is missing");
    case ValueVerdict::kEmpty:
      return Problem(KeyName(value) + " is empty");
    case ValueVerdict::kPlaceholder:
      return Problem(KeyName(value) + ": the template's placeholder " + check.why + " is left in");
    case ValueVerdict::kInvalid:
      return Problem(KeyName(value) + " " + check.why);
    case ValueVerdict::kOk:
      break;
  }
  if (secret) return Ok(KeyName(value) + " is set (" + std::to_string(value.value->size()) + " characters, not shown)");
  return Ok(KeyName(value) + " = " + *value.value);
}

const KeyValue* FindValue(const FolderFacts& facts, const char* section, const char* key) {
  for (const KeyValue& value : facts.values) {
    if (value.section == section && value.key == key) return &value;
  }
  return nullptr;
}

ReportSection ConfigSection(const FolderFacts& facts) {
  ReportSection section{"Configuration file", {}};
  if (!facts.configFile.empty()) {
    section.lines.push_back(Ok("QOSdk_config.ini found: " + facts.configFile));
  } else {
    std::string places;
    for (const std::string& place : facts.configPlaces) places += (places.empty() ? "" : ", ") + place;
    section.lines.push_back(Problem("QOSdk_config.ini not found; looked for: " + places));
  }
  section.lines.push_back(Note("the library looks in its own folder, then the game's (for the channel word: the "
                               "current directory first); checked as one folder here: keep libQoNet.dll beside the "
                               "game and start the game in its folder"));
  return section;
}

ReportSection ChannelSection(const FolderFacts& facts) {
  ReportSection section{"Channel", {}};
  if (!facts.engineFile.empty()) {
    section.lines.push_back(Ok(ChannelDisplayName(Game360PLUChannelID) + ": " + facts.engineFile +
                               " is beside the game, which selects it before anything else"));
  } else if (facts.channel.channel != 0) {
    section.lines.push_back(Ok(ChannelDisplayName(facts.channel.channel) + ", selected by the word " +
                               Quoted(facts.channel.keyword) + " in QOSdk_config.ini (unless the launch text "
                               "names a channel of its own)"));
  } else if (!facts.configFile.empty()) {
    section.lines.push_back(Note("no channel word in QOSdk_config.ini: the channel comes from the launch text the "
                                 "game passes to QO_INIT"));
  } else {
    section.lines.push_back(Note("without QOSdk_config.ini only the launch text can select a channel"));
  }
  return section;
}

ReportSection KeysSection(const FolderFacts& facts) {
  ReportSection section{"Keys", {}};
  if (facts.configFile.empty()) {
    section.lines.push_back(Note("not checked: there is no QOSdk_config.ini"));
    return section;
  }
  for (const KeyValue& value : facts.values) section.lines.push_back(ValueLine(value));
  return section;
}

ReportSection PopupSection(const FolderFacts& facts) {
  ReportSection section{"Popup library", {}};
  if (!facts.popupFile.empty()) {
    section.lines.push_back(Ok("TolvaPay.dll found: " + facts.popupFile));
  } else {
    std::string places;
    for (const std::string& place : facts.popupPlaces) places += (places.empty() ? "" : ", ") + place;
    section.lines.push_back(Problem("TolvaPay.dll not found (pay and phone-binding pages need it); looked for: " +
                                    places));
  }
  return section;
}

std::string Seconds(long ms) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + std::to_string(...).
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 >= 100) {
    text += '.';
    text += std::to_string((ms % 1000) / 100);
  }
  text += " s";
  return text;
}

ReportLine TransportLine(const ProbeOutcome& probe) {
  const HttpExchange& exchange = probe.exchange;
  const std::string where = probe.url;
  const std::string detail = exchange.detail.empty() ? std::string() : " (libcurl: " + exchange.detail + ")";
  switch (exchange.cause) {
    case TransportCause::kNone:
      break;
    case TransportCause::kBadAddress:
      return Problem("libcurl cannot use the address " + where + detail);
    case TransportCause::kNameNotResolved:
      return Problem("name not resolved: the host of " + where + " has no address" + detail);
    case TransportCause::kRefused:
      return Problem("refused: nothing accepts connections at " + where +
                     " (the platform is down, or a firewall blocks it)" + detail);
    case TransportCause::kTlsFailure:
      return Problem("TLS failure at " + where +
                     ": https against a server that speaks plain http, or a certificate the library does not trust "
                     "(see [setting] ca_file)" + detail);
    case TransportCause::kTimedOut:
      return Problem("time-out: no answer from " + where + " within " + Seconds(probe.totalTimeoutMs) +
                     " (the platform is silent)" + detail);
    case TransportCause::kNoAnswer:
      return Problem("no whole answer: " + where + " closed the connection or broke off the answer" + detail);
    case TransportCause::kAnswerTooLarge:
      return Problem("the answer of " + where + " is larger than the library takes (" +
                     std::to_string(kMaxAnswerBytes) + " bytes)");
    case TransportCause::kOther:
      return Problem("the request to " + where + " failed" + detail);
  }
  if (exchange.status < 200 || exchange.status > 299) {
    std::string text = "HTTP status ";
    text += std::to_string(exchange.status);
    text += " from " + where;
    return Problem(text);
  }
  const PlatformAnswer answer = ReadPlatformAnswer(exchange.body);
  if (!answer.readable) {
    return Problem("the platform's answer at " + where + " is not its JSON with an integer code: " +
                   Quoted(Shown(exchange.body)));
  }
  std::string text = "the platform answers: " + where + " gave HTTP " + std::to_string(exchange.status) + ", code " +
                     std::to_string(answer.code);
  if (!answer.msg.empty()) {
    text += ' ';
    text += Quoted(Shown(answer.msg));
  }
  return Ok(text);
}

ReportSection PlatformSection(const FolderFacts& facts, const std::optional<ProbeOutcome>& probe) {
  ReportSection section{"Platform", {}};
  if (!probe) {
    section.lines.push_back(Note("not tried: there is no usable [setting] api_url"));
    return section;
  }
  section.lines.push_back(TransportLine(*probe));
  if (section.lines.back().mark == Mark::kOk) {
    section.lines.push_back(Note(std::string("asked ") + kProbeEndpoint.ct + "/" + kProbeEndpoint.ac +
                                 ", which changes nothing; a code other than 0 is the platform's own answer"));
  }
  return section;
}

}  // namespace

bool CheckReport::Ready() const { return Problems() == 0; }

size_t CheckReport::Problems() const {
  size_t count = 0;
  for (const ReportSection& section : sections) {
    for (const ReportLine& line : section.lines) count += line.mark == Mark::kProblem ? 1 : 0;
  }
  return count;
}

std::optional<std::string> ProbeOrigin(const FolderFacts& facts) {
  if (facts.configFile.empty()) return std::nullopt;
  const KeyValue* url = FindValue(facts, "setting", "api_url");
  if (url == nullptr || CheckValue(url->section, url->key, url->value).verdict != ValueVerdict::kOk) {
    return std::nullopt;
  }
  return ApiBaseUrlFrom(*url->value);
}

CheckReport ReportFor(const FolderFacts& facts, const std::optional<ProbeOutcome>& probe) {
  CheckReport report;
  report.sections.push_back(ConfigSection(facts));
  report.sections.push_back(ChannelSection(facts));
  report.sections.push_back(KeysSection(facts));
  report.sections.push_back(PopupSection(facts));
  report.sections.push_back(PlatformSection(facts, probe));
  return report;
}

std::string ReportText(const CheckReport& report) {
  std::string text;
  for (const ReportSection& section : report.sections) {
    text += section.title + "\n";
    for (const ReportLine& line : section.lines) {
      const char* mark = line.mark == Mark::kOk ? "  ok       " : line.mark == Mark::kProblem ? "  PROBLEM  " : "  note     ";
      text += mark + line.text + "\n";
    }
  }
  const size_t problems = report.Problems();
  text += problems == 0 ? "\nREADY: this folder is ready for libQoNet.dll.\n"
                        : "\nNOT READY: " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
                              " (PROBLEM lines above).\n";
  return text;
}

std::string ChannelDisplayName(ChannelID channel) {
  struct Name {
    ChannelID channel;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {QQGameChannelID, "the QQ Game hall"},
      {Game360ChannelID, "360 games"},
      {XLChannelID, "Xunlei"},
      {SteamChannelID, "Steam"},
      {ZhenGuChannelID, "zhengu_pc"},
      {LianXiangChannelID, "Lenovo (lenovo_pc)"},
      {Game360RgChannelID, "360 games with the pay kit (game360rg)"},
      {SwjoyChannelID, "swjoy_pc"},
      {Game360PLUChannelID, "the 360 game engine"},
      {TarnoPcChannelID, "the platform's PC client (tarno_pc)"},
      {IqiyiPcChannelID, "iQIYI (iqiyi_pc)"},
      {FeihuoPcChannelID, "Feihuo (feihuo_pc)"},
      {Game45yxPcChannelID, "45yx (game45yxpc)"},
      {Game9houPcChannelID, "9hou (game9houpc)"},
      {Gameku25PcChannelID, "ku25 (ku25_pc)"},
  };
  for (const Name& name : kNames) {
    if (name.channel == channel) return std::string(name.name) + ", channel " + std::to_string(channel);
  }
  return "channel " + std::to_string(channel);
}
