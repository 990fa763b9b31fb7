// Conversions between pair texts "k=v&k=v" and cJSON objects, and the quick
// test for a JSON object text (no Windows call).
#pragma once

#include <string>

#include "cJSON.h"

// A new object with one string member per piece with "=", in text order;
// duplicate keys give duplicate members. The caller frees it with cJSON_Delete.
// NULL only when the object cannot be allocated.
cJSON* QueryToJson(const std::string& pairText);

// "name=value" per named member, joined by "&". Strings as they are, integral
// numbers in decimal, other numbers as the shortest text that reads back as the
// same double; any other type gives an empty value. NULL gives "".
std::string JsonToQuery(const cJSON* object);

// The value text JsonToQuery writes for one member.
std::string QueryValueText(const cJSON* member);

// True when the text starts with "{" and its braces close again (braces inside
// strings count too; what follows the closing brace is not looked at).
bool IsJsonObjectText(const std::string& text);
