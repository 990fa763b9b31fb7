/*
 * Turns the facts gathered about a game folder, plus the platform check's outcome when it ran,
 * into titled sections of marked lines, and then into the printed text that ends in a READY or NOT
 * READY verdict. ReportFor always builds the same six sections in a fixed order: configuration
 * file, channel, keys, popup library, launcher and platform. Each section builder reads only
 * FolderFacts. The keys section runs CheckValue on every value, so its verdicts agree with
 * config_checks. ProbeOrigin uses that same test to decide whether the platform check runs at all.
 * Only lines marked as problems count against readiness.
 */
#include "check_report.h"

#include <algorithm>

#include "config_checks.h"
#include "platform_api/platform_answer.h"
#include "platform_api/api_client.h"

namespace {

// The cap on the bytes of outside text that Shown prints. Shown adds "..." only when it dropped
// bytes, so a text of exactly 120 bytes prints whole with no ellipsis.
constexpr size_t kShownAnswerBytes = 120;

// The platform's codes for a request it refuses whatever the player (the form,
// a missing field, another game): QO_INIT gets the same. Other codes answer
// the question itself (is_login: "no player logged in").
bool IsRefusal(long long code) { return code >= 4001 && code <= 4004; }

// These shorthands fix each line's mark. Problems() counts only lines made by Problem, so choosing
// Warning or Note instead keeps a finding from making the folder NOT READY.
ReportLine Ok(std::string text) { return {Mark::kOk, std::move(text)}; }
ReportLine Problem(std::string text) { return {Mark::kProblem, std::move(text)}; }
ReportLine Note(std::string text) { return {Mark::kNote, std::move(text)}; }
ReportLine Warning(std::string text) { return {Mark::kWarning, std::move(text)}; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Text from outside (the platform's answer), made safe to print: at most
// kShownAnswerBytes bytes, cut before a UTF-8 continuation byte, control
// characters as blanks.
std::string Shown(const std::string& text) {
  // Start at the cap, or at the end when the text is shorter. Then step back while the byte at the
  // cut is a UTF-8 continuation byte (10xxxxxx), so a character is never split. Example: a
  // 200-byte text with a 3-byte character at 119 to 121 is cut at 119. When end equals the size,
  // the loop is skipped.
  size_t end = text.size() < kShownAnswerBytes ? text.size() : kShownAnswerBytes;
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  std::string shown = text.substr(0, end);
  for (char& c : shown) {
    // Bytes below 0x20 and DEL become blanks, so a line break in the platform's text cannot break
    // the report's layout. Bytes of 0x80 and above fail both tests and are kept, since they belong
    // to UTF-8 characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return end < text.size() ? shown + "..." : shown;
}

std::string KeyName(const KeyValue& value) { return "[" + value.section + "] " + value.key; }

// Gives one line per key, naming it as "[section] key". Any verdict other than kOk becomes a
// problem. A usable value is printed in full, except token_key, for which only its length is given
// so the secret never reaches the report.
ReportLine ValueLine(const KeyValue& value) {
  const ValueCheck check = CheckValue(value.section, value.key, value.value);
  const bool secret = value.key == "token_key";
  switch (check.verdict) {
    case ValueVerdict::kMissing:
      // For a missing api_url, the line also prints where requests would go instead:
      // ApiBaseUrlFrom called with an empty value.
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
  // Dereferencing value.value is sound here: CheckValue returns kMissing for nullopt, so only a
  // present value reaches kOk.
  if (secret) return Ok(KeyName(value) + " is set (" + std::to_string(value.value->size()) + " characters, not shown)");
  return Ok(KeyName(value) + " = " + *value.value);
}

// The note CheckValue adds to a usable value, when it has one.
std::optional<ReportLine> ValueNote(const KeyValue& value) {
  // Calls CheckValue a second time instead of sharing ValueLine's result. A note is produced only
  // for a usable value, such as an api_url whose trailing slash is dropped.
  const ValueCheck check = CheckValue(value.section, value.key, value.value);
  if (check.verdict != ValueVerdict::kOk || check.note.empty()) return std::nullopt;
  return Note(check.note);
}

// A linear search by exact section and key. It returns a pointer into facts.values, valid while
// facts lives unchanged. It returns nullptr when the key was not read; values is empty when the
// config file was missing or unreadable.
const KeyValue* FindValue(const FolderFacts& facts, const char* section, const char* key) {
  for (const KeyValue& value : facts.values) {
    if (value.section == section && value.key == key) return &value;
  }
  return nullptr;
}

// Handles three cases in order: a file found but unusable, a usable file, or none, in which case
// every place looked at is listed. The closing note is always added, because the check reads the
// library's, the game's and the current folder as one folder.
ReportSection ConfigSection(const FolderFacts& facts) {
  ReportSection section{"Configuration file", {}};
  if (!facts.configProblem.empty()) {
    section.lines.push_back(Problem("QOSdk_config.ini cannot be used: " + facts.configFile + ": " +
                                    facts.configProblem + " (QO_INIT answers the configuration error)"));
  } else if (!facts.configFile.empty()) {
    section.lines.push_back(Ok("QOSdk_config.ini found: " + facts.configFile));
  } else {
    std::string places;
    // Joins with ", " and no leading separator: places a and b give "a, b".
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
  // With a launch text and no engine file, the launch text's channel wins over the config's word.
  // This matches how GatherFolderFacts picks the session channel. An engine file overrides both,
  // so that case falls through to the second half.
  if (facts.launch && facts.engineFile.empty()) {
    const LaunchFact& launch = *facts.launch;
    if (launch.channel != 0) {
      section.lines.push_back(Ok(ChannelDisplayName(launch.channel) + ", selected by the word " +
                                 Quoted(launch.keyword) + " in the launch text"));
    } else if (facts.channel.channel != 0) {
      section.lines.push_back(Ok(ChannelDisplayName(facts.channel.channel) + ": the launch text names no channel, "
                                 "the word " + Quoted(facts.channel.keyword) + " in QOSdk_config.ini selects it"));
    } else {
      section.lines.push_back(Note("neither the launch text nor QOSdk_config.ini names a channel"));
    }
    // fieldsKnown is set only by AddLaunchFields, for channels whose fields come from the launch
    // text. Any other selected channel gets a note that its client supplies the fields.
    if (launch.fieldsKnown) {
      section.lines.push_back(Note("request fields from the launch text (secrets masked): " +
                                   (launch.fields.empty() ? std::string("none") : launch.fields)));
    } else if (facts.sessionChannel != 0) {
      section.lines.push_back(Note("request fields: this channel's client supplies them while the game runs"));
    }
    return section;
  }
  // Without a launch text, the section reports what the folder alone selects. The config word is
  // noted as overridable, because a launch text given at run time still wins.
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
  // Keys are checked only when the config file is readable, since only then did GatherFolderFacts
  // read any values.
  if (facts.configFile.empty() || !facts.configProblem.empty()) {
    section.lines.push_back(Note(facts.configFile.empty() ? "not checked: there is no QOSdk_config.ini"
                                                          : "not checked: QOSdk_config.ini cannot be read"));
    return section;
  }
  std::vector<std::string> files;
  for (const KeyValue& value : facts.values) {
    section.lines.push_back(ValueLine(value));
    if (const auto note = ValueNote(value)) section.lines.push_back(*note);
    // Values without a file (missing keys) are left out. std::find keeps each file once, in
    // first-seen order, and one note per file then lists the keys read from it.
    if (!value.file.empty() && std::find(files.begin(), files.end(), value.file) == files.end()) {
      files.push_back(value.file);
    }
  }
  for (const std::string& file : files) {
    std::string keys;
    for (const KeyValue& value : facts.values) {
      if (value.file == file) keys += (keys.empty() ? "" : ", ") + KeyName(value);
    }
    section.lines.push_back(Note("read from " + file + ": " + keys));
  }
  return section;
}

ReportSection LauncherSection(const FolderFacts& facts) {
  ReportSection section{"Launcher at QO_EXIT", {}};
  const LauncherFact& launcher = facts.launcher;
  // The checks run in order: whether the channel uses a launcher, whether game_name is a plain
  // file name, and whether the file exists. The last two are warnings, not problems, so they never
  // make the folder NOT READY.
  if (!launcher.applies) {
    section.lines.push_back(Note("this channel starts no launcher at QO_EXIT"));
  } else if (!launcher.plainName) {
    section.lines.push_back(Warning("[tarno_pc] game_name " + Quoted(launcher.gameName) +
                                    " is not a plain file name: QO_EXIT starts no launcher"));
  } else if (!launcher.exists) {
    section.lines.push_back(Warning(launcher.path + " is missing: the session starts, but QO_EXIT starts no "
                                    "launcher and the platform's client never hears that the game ended"));
  } else {
    section.lines.push_back(Ok("QO_EXIT starts " + launcher.path));
  }
  return section;
}

ReportSection PopupSection(const FolderFacts& facts) {
  ReportSection section{"Popup library", {}};
  // Reports the first candidate that exists. When none exists, every place checked is listed, and
  // the missing library counts as a problem.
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

// Formats milliseconds as whole seconds plus one truncated tenth, and drops a zero tenth.
// Examples: 2500 gives "2.5 s", 2050 gives "2 s", 999 gives "0.9 s".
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

// Classifies the exchange in layers: first a transport failure, then the HTTP status, then whether
// the body is the platform's JSON with an integer code, and finally whether that code is a
// refusal. Only a 2xx answer with a readable code outside the refusal range is ok. Any other code,
// such as one saying no player is logged in, still shows that the platform answers.
ReportLine TransportLine(const ProbeOutcome& probe) {
  const HttpExchange& exchange = probe.exchange;
  const std::string where = probe.url;
  // libcurl's own text is added only when it gave some.
  const std::string detail = exchange.detail.empty() ? std::string() : " (libcurl: " + exchange.detail + ")";
  switch (exchange.cause) {
    // kNone breaks out to the status checks below. Every other cause returns here without looking
    // at the status.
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
  // 3xx gets its own message because the library does not follow redirects, so api_url has to name
  // the final address itself.
  if (exchange.status >= 300 && exchange.status <= 399) {
    return Problem("redirect: " + where + " answered HTTP " + std::to_string(exchange.status) +
                   ", and the library does not follow redirects: api_url must name the platform's own address "
                   "(often https:// where http:// is redirected)");
  }
  if (exchange.status < 200 || exchange.status > 299) {
    std::string text = "HTTP status ";
    text += std::to_string(exchange.status);
    text += " from " + where;
    return Problem(text);
  }
  const PlatformAnswer answer = ReadPlatformAnswer(exchange.body);
  // An unreadable body goes through Shown: it is cut to at most 120 bytes and its control
  // characters become blanks before printing.
  if (!answer.readable) {
    return Problem("the platform's answer at " + where + " is not its JSON with an integer code: " +
                   Quoted(Shown(exchange.body)));
  }
  std::string code = "code " + std::to_string(answer.code);
  if (!answer.msg.empty()) {
    code += ' ';
    code += Quoted(Shown(answer.msg));
  }
  if (IsRefusal(answer.code)) {
    return Problem("the platform refuses the request: " + where + " gave HTTP " + std::to_string(exchange.status) +
                   ", " + code + " (the platform's own code and text; it refuses QO_INIT the same way)");
  }
  return Ok("the platform answers: " + where + " gave HTTP " + std::to_string(exchange.status) + ", " + code);
}

ReportSection PlatformSection(const FolderFacts& facts, const std::optional<ProbeOutcome>& probe) {
  ReportSection section{"Platform", {}};
  // No probe means ProbeOrigin found no usable api_url, so nothing was sent.
  if (!probe) {
    section.lines.push_back(Note("not tried: there is no usable [setting] api_url"));
    return section;
  }
  section.lines.push_back(TransportLine(*probe));
  // The explanatory note follows only an ok line. This is judged by the mark of the line
  // TransportLine just added.
  if (section.lines.back().mark == Mark::kOk) {
    section.lines.push_back(Note(std::string("asked ") + kProbeEndpoint.ct + "/" + kProbeEndpoint.ac +
                                 ", which changes nothing; a code other than 0 is the platform's own answer to it"));
  }
  return section;
}

}  // namespace

// Warnings and notes never affect readiness.
bool CheckReport::Ready() const { return Problems() == 0; }

// Counts the kProblem lines across all sections. ReportText prints this same count in its verdict.
size_t CheckReport::Problems() const {
  size_t count = 0;
  for (const ReportSection& section : sections) {
    for (const ReportLine& line : section.lines) count += line.mark == Mark::kProblem ? 1 : 0;
  }
  return count;
}

// Uses the same CheckValue as the keys section, so the probe runs exactly when api_url shows as ok
// there. An api_url with trailing slashes is still ok, and ApiBaseUrlFrom gives the form the
// library takes. An unreadable config leaves values empty, so FindValue returns null.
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
  // The push order here is the order ReportText prints the sections.
  report.sections.push_back(ConfigSection(facts));
  report.sections.push_back(ChannelSection(facts));
  report.sections.push_back(KeysSection(facts));
  report.sections.push_back(PopupSection(facts));
  report.sections.push_back(LauncherSection(facts));
  report.sections.push_back(PlatformSection(facts, probe));
  return report;
}

std::string ReportText(const CheckReport& report) {
  std::string text;
  for (const ReportSection& section : report.sections) {
    text += section.title + "\n";
    for (const ReportLine& line : section.lines) {
      // Every mark is padded to the same width, so the texts line up in one column under each
      // section title.
      const char* mark = line.mark == Mark::kOk        ? "  ok       "
                         : line.mark == Mark::kProblem ? "  PROBLEM  "
                         : line.mark == Mark::kWarning ? "  WARNING  "
                                                       : "  note     ";
      text += mark + line.text + "\n";
    }
  }
  const size_t problems = report.Problems();
  // The verdict follows a blank line, and the count is singular for one: 1 gives "NOT READY: 1
  // problem", 3 gives "3 problems".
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
  // A linear lookup in the fixed table, with the numeric id appended. An id not in the table gives
  // only "channel N".
  for (const Name& name : kNames) {
    if (name.channel == channel) return std::string(name.name) + ", channel " + std::to_string(channel);
  }
  return "channel " + std::to_string(channel);
}
