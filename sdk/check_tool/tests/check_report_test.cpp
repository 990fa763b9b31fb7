/*
 * Tests ReportFor, ReportText and ProbeOrigin on hand-built FolderFacts and ProbeOutcome values,
 * with no file or network access. ReadyFacts describes a folder that passes every check. Each test
 * changes one or two facts, or the probe's answer, and checks the verdict, the problem lines or
 * exact wording in the printed text. Answered fakes an HTTP reply, and Failed fakes a transport
 * failure from a libcurl code, so each failure cause can be tried by its code.
 */
#include "check_report.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include "platform_api/api_client.h"

namespace {

// The ready folder's token key, 11 characters long. Tests search the printed report for it to show
// it never appears there.
constexpr char kKey[] = "Rep-Key-011";

// A folder in which every check passes: the config file at the one place looked for, a [tarno_pc]
// channel with all seven needed keys in NeededKeys order, the popup library present, and a
// launcher that exists. Tests reach values by position (values[0] is api_url, values[1] is
// token_key), so the order matters.
FolderFacts ReadyFacts() {
  FolderFacts facts;
  facts.folder = "C:\\game\\";
  facts.configPlaces = {"C:\\game\\QOSdk_config.ini"};
  facts.configFile = "C:\\game\\QOSdk_config.ini";
  facts.channel = MatchConfigText("[tarno_pc]\nchannel=tarno\n");
  const std::string file = "C:\\game\\QOSdk_config.ini";
  facts.values = {{"setting", "api_url", "http://127.0.0.1:8080", file}, {"setting", "token_key", kKey, file},
                  {"tarno_pc", "channel", "tarno", file},               {"tarno_pc", "game_id", "101", file},
                  {"tarno_pc", "game_name", "mirn", file},              {"tarno_pc", "pf_game_id", "201", file},
                  {"tarno_pc", "package_id", "301", file}};
  facts.popupPlaces = {"C:\\game\\TolvaPay.dll"};
  facts.popupFile = "C:\\game\\TolvaPay.dll";
  facts.launcher = {true, "mirn", true, "C:\\game\\mirn_main.exe", true};
  return facts;
}

// A probe whose request got an HTTP answer with the given status and body. The URL is the one the
// report quotes in its lines.
ProbeOutcome Answered(long status, std::string body) {
  ProbeOutcome probe;
  probe.url = "http://127.0.0.1:8080/?ct=user&ac=is_login";
  probe.totalTimeoutMs = 30'000;
  probe.exchange.status = status;
  probe.exchange.body = std::move(body);
  return probe;
}

// A probe that got no answer: status 0, a cause mapped from the libcurl code, and libcurl's own
// message as the detail. totalMs sets the limit the time-out line quotes; 2'500 prints as "2.5 s".
ProbeOutcome Failed(int curlCode, long totalMs = 30'000) {
  ProbeOutcome probe = Answered(0, "");
  probe.totalTimeoutMs = totalMs;
  probe.exchange.cause = CauseOfCurlCode(curlCode);
  probe.exchange.detail = curl_easy_strerror(static_cast<CURLcode>(curlCode));
  return probe;
}

// Collects the text of every problem-marked line, across all sections, in report order.
std::vector<std::string> ProblemLines(const CheckReport& report) {
  std::vector<std::string> lines;
  for (const ReportSection& section : report.sections) {
    for (const ReportLine& line : section.lines) {
      if (line.mark == Mark::kProblem) lines.push_back(line.text);
    }
  }
  return lines;
}

}  // namespace

// Any integer code in a 200 answer (here 1001, not logged in) counts as the platform being
// reached. The report gives the key's length but not the key, and the text after its last blank
// line is the READY verdict.
TEST(CheckReport, AReadyFolderHasNoProblemAndNeverShowsTheKey) {
  const FolderFacts facts = ReadyFacts();
  ASSERT_EQ(ProbeOrigin(facts), std::optional<std::string>("http://127.0.0.1:8080"));
  const CheckReport report = ReportFor(facts, Answered(200, R"({"code":1001,"msg":"not logged in","data":{}})"));
  EXPECT_TRUE(report.Ready());
  const std::string text = ReportText(report);
  EXPECT_EQ(text.find(kKey), std::string::npos) << text;
  EXPECT_NE(text.find("[setting] token_key is set (11 characters, not shown)"), std::string::npos) << text;
  EXPECT_NE(text.find("code 1001 \"not logged in\""), std::string::npos) << text;
  EXPECT_NE(text.find("selected by the word \"tarno_pc\""), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.rfind("\n\n") + 2), "READY: this folder is ready for libQoNet.dll.\n");
}

// Every cause the transport knows gets words of its own, so the causes the
// game only sees as "初始化失败" are told apart here.
TEST(CheckReport, EachTransportCauseIsNamedDifferently) {
  const struct {
    ProbeOutcome probe;
    const char* start;
  } cases[] = {
      {Failed(CURLE_COULDNT_RESOLVE_HOST), "name not resolved: "},
      {Failed(CURLE_COULDNT_CONNECT), "refused: "},
      {Failed(CURLE_SSL_CONNECT_ERROR), "TLS failure at "},
      {Failed(CURLE_PEER_FAILED_VERIFICATION), "TLS failure at "},
      {Failed(CURLE_OPERATION_TIMEDOUT, 2'500), "time-out: no answer from http://127.0.0.1:8080/?ct=user&ac=is_login "
                                                "within 2.5 s"},
      {Failed(CURLE_GOT_NOTHING), "no whole answer: "},
      {Failed(CURLE_RECV_ERROR), "no whole answer: "},
      {Failed(CURLE_WRITE_ERROR), "the answer of "},
      {Failed(CURLE_URL_MALFORMAT), "libcurl cannot use the address "},
      {Failed(CURLE_OUT_OF_MEMORY), "the request to "},
      {Answered(404, "{\"code\":0}"), "HTTP status 404 from "},
      {Answered(301, "{\"code\":0}"), "redirect: http://127.0.0.1:8080/?ct=user&ac=is_login answered HTTP 301, "},
      {Answered(308, "<html>moved</html>"), "redirect: "},
      {Answered(200, R"({"code":4003,"msg":"missing field channel"})"),
       "the platform refuses the request: http://127.0.0.1:8080/?ct=user&ac=is_login gave HTTP 200, code 4003 "
       "\"missing field channel\""},
      {Answered(200, R"({"code":4004,"msg":"wrong game"})"), "the platform refuses the request: "},
      {Answered(200, "<html>"), "the platform's answer at "},
      {Answered(200, "{\"code\":0.5}"), "the platform's answer at "},
  };
  // Each row pairs a probe with the words its problem line must start with; rfind(start, 0) == 0
  // is a prefix test. A 404, a 3xx, a refusing code, and a body that is not JSON or has a
  // non-integer code each get wording of their own.
  for (const auto& c : cases) {
    const std::vector<std::string> problems = ProblemLines(ReportFor(ReadyFacts(), c.probe));
    // The ready facts raise no problem, so the probe's failure must be the only problem line.
    ASSERT_EQ(problems.size(), 1u) << c.start;
    EXPECT_EQ(problems[0].rfind(c.start, 0), 0u) << problems[0];
  }
}

// Text from the platform is bounded and printed without control characters.
TEST(CheckReport, ThePlatformsTextIsBoundedAndPlain) {
  // The message holds escaped CR, LF and ESC plus 500 more characters. Each control character must
  // print as a blank. The prefix "line  break [2J" is 15 characters, so 105 x's fill it to 120
  // before "...".
  const CheckReport report = ReportFor(ReadyFacts(), Answered(200, R"({"code":7,"msg":")" +
                                                                        std::string("line\\r\\nbreak\\u001b[2J") +
                                                                        std::string(500, 'x') + "\"}"));
  const std::string text = ReportText(report);
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
  EXPECT_EQ(text.find("line\r"), std::string::npos);
  EXPECT_NE(text.find("\"line  break [2J" + std::string(120 - 15, 'x') + "...\""), std::string::npos) << text;
  // A cut never splits a UTF-8 character.
  const std::string chinese = R"({"code":7,"msg":")" + std::string(119, 'a') + "\xE6\x9C\xAA\xE7\x99\xBB\"}";
  const std::string cut = ReportText(ReportFor(ReadyFacts(), Answered(200, chinese)));
  EXPECT_NE(cut.find(std::string(119, 'a') + "...\""), std::string::npos) << cut;
}

TEST(CheckReport, NothingIsSentWithoutAUsableApiUrl) {
  // An api_url with an inline comment fails its check, and a missing one is not there, so
  // ProbeOrigin gives none for either. The single problem then names the built-in address the
  // library would fall back to. With no config file, the only problem is the not-found line
  // listing the places looked for.
  FolderFacts facts = ReadyFacts();
  facts.values[0].value = "http://127.0.0.1:8080 ; local";
  EXPECT_EQ(ProbeOrigin(facts), std::nullopt);
  facts.values[0].value = std::nullopt;
  EXPECT_EQ(ProbeOrigin(facts), std::nullopt);
  const CheckReport report = ReportFor(facts, std::nullopt);
  EXPECT_EQ(ProblemLines(report), std::vector<std::string>{"[setting] api_url is missing: the library would use its "
                                                           "built-in address " + ApiBaseUrlFrom("")});
  facts.configFile.clear();
  facts.values.clear();
  EXPECT_EQ(ProbeOrigin(facts), std::nullopt);
  EXPECT_EQ(ProblemLines(ReportFor(facts, std::nullopt)),
            std::vector<std::string>{"QOSdk_config.ini not found; looked for: C:\\game\\QOSdk_config.ini"});
}

// A folder whose configuration file cannot be read names the cause, and
// nothing of the file is checked or sent.
TEST(CheckReport, AnUnreadableFileNamesItsCause) {
  // With configProblem set and the values cleared, there is no origin. The single problem names
  // the file, the cause, and that QO_INIT would answer with the configuration error.
  FolderFacts facts = ReadyFacts();
  facts.configProblem = "a folder stands where the file should be";
  facts.values.clear();
  EXPECT_EQ(ProbeOrigin(facts), std::nullopt);
  EXPECT_EQ(ProblemLines(ReportFor(facts, std::nullopt)),
            std::vector<std::string>{"QOSdk_config.ini cannot be used: C:\\game\\QOSdk_config.ini: a folder stands "
                                     "where the file should be (QO_INIT answers the configuration error)"});
}

// The launcher QO_EXIT starts: a missing one is a warning (the session
// starts), never a problem.
TEST(CheckReport, AMissingLauncherIsAWarning) {
  // Ready stays true with the launcher missing, and the WARNING line keeps its fixed column
  // layout. With the launcher present, an "ok" line names the path QO_EXIT starts.
  FolderFacts facts = ReadyFacts();
  facts.launcher.exists = false;
  const CheckReport report = ReportFor(facts, Answered(200, "{\"code\":0}"));
  EXPECT_TRUE(report.Ready());
  const std::string text = ReportText(report);
  EXPECT_NE(text.find("  WARNING  C:\\game\\mirn_main.exe is missing: the session starts, but QO_EXIT starts no "
                      "launcher"), std::string::npos) << text;
  facts.launcher.exists = true;
  EXPECT_NE(ReportText(ReportFor(facts, std::nullopt)).find("  ok       QO_EXIT starts C:\\game\\mirn_main.exe"),
            std::string::npos);
}

// Two problems: the placeholder token key and no popup library. Problems() counts both, and the
// NOT READY verdict after the last blank line quotes that count.
TEST(CheckReport, TheProblemsAreCountedInTheVerdict) {
  FolderFacts facts = ReadyFacts();
  facts.values[1].value = "TOKEN_KEY_11";
  facts.popupFile.clear();
  const CheckReport report = ReportFor(facts, Answered(200, "{\"code\":0}"));
  EXPECT_FALSE(report.Ready());
  EXPECT_EQ(report.Problems(), 2u);
  const std::string text = ReportText(report);
  EXPECT_EQ(text.substr(text.rfind("\n\n") + 2), "NOT READY: 2 problems (PROBLEM lines above).\n");
}
