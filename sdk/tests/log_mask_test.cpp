#include "session/log_mask.h"

#include <gtest/gtest.h>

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
      {"colon form", "callback_key:AbC= next", "callback_key:*** next"},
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
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out) << c.name;
}
