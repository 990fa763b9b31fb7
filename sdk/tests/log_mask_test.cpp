#include "session/log_mask.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "channels/channel_table.h"
#include "secret_line_forms.h"

TEST(MaskSecrets, HidesSecretValuesInEveryForm) {
  struct Case {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"pair text", "uid=7&token=abc.def&pf=1", "uid=7&token=***&pf=1"},
      {"switches", "--source=TC --tokenLogin=xyz --winid=5", "--source=TC --tokenLogin=*** --winid=5"},
      {"json string", R"({"openkey":"k1","name":"n"})", R"({"openkey":"***","name":"n"})"},
      {"json with blank", R"({"sign": "s=1", "a":1})", R"({"sign": "***", "a":1})"},
      {"json escaped quote in value", R"({"skey":"a\"b","x":2})", R"({"skey":"***","x":2})"},
      {"json number", R"({"ticket":12345,"x":2})", R"({"ticket":***,"x":2})"},
      {"escaped json text", R"(--tcext={\"a\":\"v\"} --winid=5)", R"(--tcext=*** --winid=5)"},
      {"escaped json member", R"({\"token\":\"v\",\"a\":\"b\"})", R"({\"token\":\"***\",\"a\":\"b\"})"},
      {"colon form", "callback_key:AbC= next", "callback_key:***"},
      {"colon and blank", "\xE6\xB8\xB8\xE6\x88\x8F skey: sk1", "\xE6\xB8\xB8\xE6\x88\x8F skey: ***"},
      {"request body", "p=Zm9vYmFy%3D&ts=1", "p=***&ts=1"},
      {"every key", "token=1&tokenLogin=1&key=1&openkey=1&pfkey=1&skey=1&sign=1&xlData=1&auth_key=1&authKey=1&ticket=1&callback_key=1&tcext=1&p=1",
       "token=***&tokenLogin=***&key=***&openkey=***&pfkey=***&skey=***&sign=***&xlData=***&auth_key=***&authKey=***&ticket=***&callback_key=***&tcext=***&p=***"},
      {"longer names are not secrets", "monkey=1&ip=2&keys=3&tokens=4&p2=5", "monkey=1&ip=2&keys=3&tokens=4&p2=5"},
      {"key without value sign", "the token is set", "the token is set"},
      {"empty value stays empty", "token=&a=1", "token=&a=1"},
      {"url query", "https://h/x?ct=user&sign=abc", "https://h/x?ct=user&sign=***"},
      {"non-ascii kept", "\xE9\x94\x99 token=\xE4\xB8\xAD", "\xE9\x94\x99 token=***"},
      {"fixed text kept", "initCallBack data:\xE5\x9B\x9E----{\"skey\":\"z\"}", "initCallBack data:\xE5\x9B\x9E----{\"skey\":\"***\"}"},
      {"blanks and tabs around the colon", "{\"token\" : \"a\",\"sign\"\t:\t\"b\"}",
       "{\"token\" : \"***\",\"sign\"\t:\t\"***\"}"},
      {"escaped member name", R"({"\u0074oken":"t1","\u0073\u0069gn":"s"})", R"({"\u0074oken":"***","\u0073\u0069gn":"***"})"},
      {"letter case", "Token=a&SIGN=b&AuthKey=c", "Token=***&SIGN=***&AuthKey=***"},
      {"value with blanks", "key=val ue&x=1 token = a b c", "key=***&x=1 token = ***"},
      {"value with blanks before a switch", "--token=a b --winid=5", "--token=*** --winid=5"},
      // the word after the blank and its NUL start no pair: the value runs on
      {"value with blanks up to a nul", std::string("token=abc def\0=x", 16), "token=***"},
      {"pairs in a percent-encoded value", "ext=a%3D1%2Csign%3Dabc&b=2", "ext=a%3D1%2Csign%3D***&b=2"},
      {"encoded separators inside a plain value", "token=ab%26cd%3Def&b=2", "token=***&b=2"},
      {"json in a percent-encoded value", "ext=%7B%22token%22%3A%22a%5C%22b%22%7D", "ext=%7B%22token%22%3A%22***%22%7D"},
      {"escaped quote inside escaped json", R"({\"token\":\"a\\\"b\",\"x\":1})", R"({\"token\":\"***\",\"x\":1})"},
      {"line breaks around the colon", "{\"ticket\":\r\n\"t1\",\"sign\"\r\n:\n\"s\",\"key\"\n:\r7}",
       "{\"ticket\":\r\n\"***\",\"sign\"\r\n:\n\"***\",\"key\"\n:\r***}"},
      {"other control characters a json reader skips", "{\"token\"\x0b:\x0c\"t\"}", "{\"token\"\x0b:\x0c\"***\"}"},
      {"bytes 1 to 8 around the colon", "{\"token\"\x01:\x08\"t1\"}", "{\"token\"\x01:\x08\"***\"}"},
      {"escaped line breaks in escaped json", R"("{\"ticket\":\r\n\"t1\"}")", R"("{\"ticket\":\r\n\"***\"}")"},
      {"name ended by an escaped nul", R"({"token\u0000x":"t1","a":"b"})", R"({"token\u0000x":"***","a":"b"})"},
      {"name ended by a nul in a pair", std::string("a=1&token\0x=t1&b=2", 18), std::string("a=1&token\0x=***&b=2", 19)},
      {"a nul after a word that names nothing", std::string("\"p\0@ x&key\0y x=1&sign=s1", 25),
       std::string("\"p\0@ x&key\0y x=***&sign=***", 27)},
      {"json nested twice", R"(d:"{\"e\":\"{\\\"sign\\\":\\\"s1\\\"}\"}")",
       R"(d:"{\"e\":\"{\\\"sign\\\":\\\"***\\\"}\"}")"},
      // An unquoted value runs as far as its reader reads: a switch's to the
      // next blank, a pair's to the next &, the hall's k:v to the next , too.
      {"switch value with separators", R"(--token=a,b;c}d]e"TAIL --winid=5)", "--token=*** --winid=5"},
      {"pair value with separators", R"(cmdLine------channel=c&sign=a]TAIL;b"c}d,e&x=1)",
       "cmdLine------channel=c&sign=***&x=1"},
      {"pair value with separators up to the end", "token=abc,TAIL", "token=***"},
      {"colon value with separators", R"(extraInfo:key:k1;a}b]c"d,openkey:ok1,port:1)",
       "extraInfo:key:***,openkey:***,port:1"},
      {"a pair inside a json string ends with it", R"({"url":"https://h/?a=1&sign=abc","x":1})",
       R"({"url":"https://h/?a=1&sign=***","x":1})"},
      {"a pair inside an escaped json string ends with it", R"({"x":"{\"url\":\"a?sign=abc\",\"y\":\"sign=d\\\"e\"}"})",
       R"({"x":"{\"url\":\"a?sign=***\",\"y\":\"sign=***\"}"})"},
      {"an escaped quote inside a pair value", R"({"cmd":"--token=a\"TAIL --winid=5"})", R"({"cmd":"--token=*** --winid=5"})"},
      {"json bare values end as before", R"({"sign":7}, {"ticket":8], {"key":9;x})", R"({"sign":***}, {"ticket":***], {"key":***;x})"},
      {"json nested three times, name escaped", R"(d:"{\"e\":\"{\\\"f\\\":\\\"{\\\\\\\"\\\\u0074oken\\\\\\\":1}\\\"}\"}")",
       R"(d:"{\"e\":\"{\\\"f\\\":\\\"{\\\\\\\"\\\\u0074oken\\\\\\\":***}\\\"}\"}")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskSecrets(c.in), c.out) << c.name;
    EXPECT_EQ(MaskSecrets(c.out), c.out) << c.name << ": masking twice changes nothing";
  }
}

// For every secret key and every form, random secrets never survive masking,
// nor the tail of a pair's, switch's or colon's value after a separator,
// also when the whole line is carried in JSON strings, at every depth. The
// keys: the masker's own, and every channel's proofs of identity as the log
// masks them (where their value is text).
TEST(MaskSecrets, NoSecretSurvivesInAnyForm) {
  const std::vector<std::string_view>& proofs = ProofOfIdentityKeys();
  struct Key {
    std::string name;
    bool textOnly;
  };
  std::vector<Key> keys;
  for (const std::string& key : secret_forms::SecretKeys()) keys.push_back({key, false});
  for (std::string_view proof : proofs) keys.push_back({std::string(proof), true});
  for (const Key& key : keys) {
    for (int form = 0; form < secret_forms::kFormCount; ++form) {
      if (key.textOnly && secret_forms::BareValueAfterColon(form)) continue;
      for (uint64_t seed = 0; seed < 40; ++seed) {
        secret_forms::Random random(seed * 100 + static_cast<uint64_t>(form));
        const int levels = static_cast<int>(seed % (secret_forms::kDeepestNesting + 1));
        const secret_forms::Line line =
            secret_forms::Nested(secret_forms::MakeLine(random, key.name, form, key.textOnly), levels, random);
        const std::string masked = key.textOnly ? MaskSecrets(line.text, proofs) : MaskSecrets(line.text);
        ASSERT_EQ(masked.find(line.secret), std::string::npos) << line.form << ": " << line.text << " -> " << masked;
        if (!line.tail.empty()) {
          ASSERT_EQ(masked.find(line.tail), std::string::npos) << line.form << ": " << line.text << " -> " << masked;
        }
      }
    }
  }
}

TEST(MaskSecrets, EveryByteAJsonReaderSkipsMayStandAroundTheColon) {
  for (char gap = 1; gap <= 32; ++gap) {
    const std::string g(1, gap);
    EXPECT_EQ(MaskSecrets("{\"token\"" + g + ":" + g + "\"t1\"," + g + "\"sign\"" + g + g + ":" + g + "7}"),
              "{\"token\"" + g + ":" + g + "\"***\"," + g + "\"sign\"" + g + g + ":" + g + "***}")
        << int{gap};
  }
}

// JSON carried in JSON strings, as deep as a line has room for (nine levels
// make a line of 10 KiB, twelve of 84 KiB): the secrets' values are masked,
// nothing else changes.
TEST(MaskSecrets, HidesSecretsAtEveryDepthOfJsonInStrings) {
  const secret_forms::Line line{R"({"a":"b","\u0074oken":"s \"e\" c","x":{"sign":7}})", "", ""};
  const secret_forms::Line masked{R"({"a":"b","\u0074oken":"***","x":{"sign":***}})", "", ""};
  for (int levels = 0; levels <= 12; ++levels) {
    EXPECT_EQ(MaskSecrets(secret_forms::Nested(line, levels).text), secret_forms::Nested(masked, levels).text)
        << levels << " levels";
  }
}

// A JSON writer may escape a backslash as \u005c and a quote as \u0022, so a
// level of nesting grows by a few bytes, not twofold: depth is bounded by
// nothing but the line's length. Whatever escapes each level uses, the
// secrets' values are masked and nothing else changes.
TEST(MaskSecrets, HidesSecretsBehindEveryJsonEscapeAtAnyDepth) {
  using secret_forms::JsonEscapes;
  // Escaped in one string with \u005c and \u0022 ten times (226 bytes), and
  // a hundred times (2 KiB, about as deep as a log line's outside text goes).
  const JsonEscapes unicode{.unicodeQuote = true, .unicodeBackslash = true, .unicodeControls = true};
  for (const auto& [times, size] : {std::pair{10, 226u}, std::pair{100, 2026u}}) {
    std::string secret = R"({"token":"S3CRET"})", masked = R"({"token":"***"})";
    for (int n = 0; n < times; ++n) {
      secret = secret_forms::JsonEscaped(secret, unicode);
      masked = secret_forms::JsonEscaped(masked, unicode);
    }
    const std::string line = R"({"x":")" + secret + R"("})";
    ASSERT_EQ(line.size(), size);
    EXPECT_EQ(MaskSecrets(line), R"({"x":")" + masked + R"("})") << times << " times";
  }

  const JsonEscapes upper{.unicodeQuote = true, .unicodeBackslash = true, .unicodeControls = true, .upperHex = true};
  const JsonEscapes shortForms{};
  const struct {
    const char* what;
    int levels;
    std::function<JsonEscapes(int)> escapesOf;  // by level, the innermost 0
  } cases[] = {
      {"30 levels, every escape \\u00xx", 30, [&](int) { return unicode; }},
      {"30 levels, every escape \\u00XX", 30, [&](int) { return upper; }},
      {"30 levels, backslashes \\u005C, quotes \\\"", 30,
       [](int) { return JsonEscapes{.unicodeBackslash = true, .upperHex = true}; }},
      {"30 levels, quotes \\u0022, backslashes \\\\ on every tenth level", 30,
       [](int level) { return JsonEscapes{.unicodeQuote = true, .unicodeBackslash = level % 10 != 9}; }},
      {"24 levels, short escapes on every fourth, \\u00xx and \\u00XX between", 24,
       [&](int level) { return level % 4 == 3 ? shortForms : level % 2 == 0 ? unicode : upper; }},
  };
  // Line breaks around a colon, an escaped quote and a character beyond the
  // 16-bit range (a pair of \u escapes) in a value, an escaped name.
  const secret_forms::Line line{
      "{\"a\":\"b\",\r\n\"\\u0074oken\"\r\n:\"s \\\"e\\\" \\ud83d\\ude00\",\"x\":{\"sign\":7}}", "", ""};
  const secret_forms::Line hidden{"{\"a\":\"b\",\r\n\"\\u0074oken\"\r\n:\"***\",\"x\":{\"sign\":***}}", "", ""};
  for (const auto& c : cases) {
    const std::string nested = secret_forms::NestedWith(line, c.levels, c.escapesOf).text;
    const std::string expected = secret_forms::NestedWith(hidden, c.levels, c.escapesOf).text;
    EXPECT_EQ(MaskSecrets(nested), expected) << c.what << " (" << nested.size() << " bytes)";
    EXPECT_EQ(MaskSecrets(expected), expected) << c.what << ": masking twice changes nothing";
  }
}

// Reading every level of a line costs up to its length squared; the masking
// reads at most 64 times a line's length. A line that needs more (a secret
// escaped 2,000 times: 40 KB; 2,000 escapes in a chain, each level decoding
// one) is masked from its first escape on, with the name or gap before it.
TEST(MaskSecrets, ALineDeeperThanItsReadingBudgetIsMaskedFromItsFirstEscapeOn) {
  const secret_forms::JsonEscapes unicode{.unicodeQuote = true, .unicodeBackslash = true};
  std::string secret = R"({"token":"S3CRET"})";
  for (int n = 0; n < 2000; ++n) secret = secret_forms::JsonEscaped(secret, unicode);
  EXPECT_EQ(MaskSecrets(R"([tag] {"x":")" + secret + R"("})"), R"([tag] {"x":"{***)");

  std::string chain = R"([tag] {"sign":"s1"}, a=1 \)";
  for (int n = 0; n < 2000; ++n) chain += "u005c";
  EXPECT_EQ(MaskSecrets(chain + "u0022"), R"([tag] {"sign":"***"}, a=***)");
}

// The caller's keys hide text values only: a channel's proof "code" is masked
// in its launch text, channel data and requests, while the platform's own
// numeric "code" and the library's "code:" lines stay readable.
TEST(MaskSecrets, MoreKeysHideTextValuesOnly) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"cmdLine------channel=swjoy_pc&code=C8&game_id=5", "cmdLine------channel=swjoy_pc&code=***&game_id=5"},
      {"--code=C8,TAIL --winid=5", "--code=*** --winid=5"},
      {R"([ApiClient] user/login biz: {"data":"{\"code\":\"C8\"}","code" : "C9"})",
       R"([ApiClient] user/login biz: {"data":"{\"code\":\"***\"}","code" : "***"})"},
      {R"({"cb":"code=C8"})", R"({"cb":"code=***"})"},
      {R"(code:"C8")", R"(code:"***")"},
      {R"({"code":0,"msg":"ok","data":{"user_id":"u1"}})", R"({"code":0,"msg":"ok","data":{"user_id":"u1"}})"},
      {R"({"code" : -1, "data":{"code":[1]}})", R"({"code" : -1, "data":{"code":[1]}})"},
      {"QO_LOGIN code:0 msg:ok data:{}", "QO_LOGIN code:0 msg:ok data:{}"},
      {"QO_INIT code:\xE5\x9B\x9E-----0", "QO_INIT code:\xE5\x9B\x9E-----0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskSecrets(c.in, {"code"}), c.out) << c.in;
    EXPECT_EQ(MaskSecrets(c.in), c.in) << c.in << ": not a key of its own";
  }
}

// The answer's scrambled data restores without a key: masked in the lines
// that show the answer as received, as the request's "p" is.
TEST(MaskSecrets, AnAnswersScrambledDataIsMasked) {
  EXPECT_EQ(MaskScrambledAnswer(R"({"code":0,"msg":"ok","data":{"d":"eyJ0b2tlbiI6InMifQ17","ts":"17"}})"),
            R"({"code":0,"msg":"ok","data":{"d":"***","ts":"17"}})");
  EXPECT_EQ(MaskScrambledAnswer(R"({"code":0,"data":{"d":"eyJ0b2tl...(5000 bytes))"),
            R"({"code":0,"data":{"d":"***)");
  EXPECT_EQ(MaskScrambledAnswer("pong"), "pong");
  EXPECT_EQ(MaskSecrets(R"({"d":"x"})"), R"({"d":"x"})");
}

TEST(MaskSecrets, KeysOfTheSessionAreMaskedOnlyWhereAsked) {
  const std::string line = R"(initCallBack data:{"callback_key":"***","server_id":"sk1","channel":"c"})";
  EXPECT_EQ(MaskSecrets(line), line);
  EXPECT_EQ(MaskSecrets(line, {"server_id"}), R"(initCallBack data:{"callback_key":"***","server_id":"***","channel":"c"})");
  EXPECT_EQ(MaskSecrets("game360plu_server_id=7&server_id=8", {"server_id"}), "game360plu_server_id=7&server_id=***");
}
