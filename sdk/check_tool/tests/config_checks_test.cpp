/*
 * Tests the per-key configuration checks. These are CheckValue's verdict and the opening words of
 * its reason for api_url, token_key and the channel-section keys. They also cover CheckApiUrl's
 * note on trailing slashes, CheckTokenKey's reason never quoting the key, and NeededKeys' list for
 * each channel. The tables pin down which strings count as placeholders, which URL shapes pass,
 * and what length and characters a token key may have.
 */
#include "config_checks.h"

#include <gtest/gtest.h>

namespace {

// One row: the value, the verdict expected, and the words the reason must begin with. The default
// "" matches any reason.
struct Case {
  const char* value;  // nullptr: the key is missing
  ValueVerdict verdict;
  const char* why = "";  // the start of `why`
};

// Runs CheckValue for each row under one section and key; rfind(why, 0) == 0 checks that the
// reason begins with the expected words. A failure prints the key, the value or "(missing)", and
// the actual reason.
void ExpectChecks(const char* section, const char* key, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::optional<std::string> value = c.value ? std::optional<std::string>(c.value) : std::nullopt;
    const ValueCheck check = CheckValue(section, key, value);
    const std::string shown = c.value ? c.value : "(missing)";
    EXPECT_EQ(check.verdict, c.verdict) << key << ": " << shown << " -> " << check.why;
    EXPECT_EQ(check.why.rfind(c.why, 0), 0u) << key << ": " << shown << " -> " << check.why;
  }
}

}  // namespace

TEST(ConfigChecks, ApiUrl) {
  ExpectChecks("setting", "api_url",
               {
                   {"http://127.0.0.1:8080", ValueVerdict::kOk},
                   {"https://api.example.com", ValueVerdict::kOk},
                   {"https://[::1]:443", ValueVerdict::kOk},
                   {"http://host:65535", ValueVerdict::kOk},
                   {nullptr, ValueVerdict::kMissing},
                   {"", ValueVerdict::kEmpty},
                   {"https://PLATFORM_API_HOST", ValueVerdict::kPlaceholder, "PLATFORM_API_HOST"},
                   {"https://PLATFORM_API_HOST ; fill in", ValueVerdict::kPlaceholder, "PLATFORM_API_HOST"},
                   {"http://127.0.0.1:8080 ; the sandbox", ValueVerdict::kInvalid, "holds an inline comment (\"; the"},
                   {"http://127.0.0.1:8080 # the sandbox", ValueVerdict::kInvalid, "holds an inline comment"},
                   {"http://127.0.0.1:8080/", ValueVerdict::kOk},  // the library drops it: a note
                   {"https://api.example.com//", ValueVerdict::kOk},
                   {"http://127.0.0.1:8080/api", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://127.0.0.1:8080/api/", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://127.0.0.1:8080?x=1", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://user@host", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://host name", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://host:0", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://host:65536", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://host:", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://:80", ValueVerdict::kInvalid, "is not of the form"},
                   {"http://", ValueVerdict::kInvalid, "is not of the form"},
                   {"https://[::1", ValueVerdict::kInvalid, "is not of the form"},
                   {"127.0.0.1:8080", ValueVerdict::kInvalid, "does not start with http:// or https://"},
                   {"ftp://host", ValueVerdict::kInvalid, "does not start with http:// or https://"},
                   {"HTTPS://host", ValueVerdict::kInvalid, "does not start with http:// or https://"},
               });
}

// A trailing slash is dropped by the library, so it is only noted, with the
// address the library uses.
TEST(ConfigChecks, ATrailingSlashIsANote) {
  // The note gives the address with every trailing slash removed, so "//" loses both. No slash
  // gives an empty note.
  EXPECT_EQ(CheckApiUrl("https://api.example.com//").note,
            "[setting] api_url ends in a slash, which the library drops: it uses https://api.example.com");
  EXPECT_EQ(CheckApiUrl("https://api.example.com").note, "");
}

// The key is 11 printable ASCII characters, as the library takes it; the
// reason never holds the value.
TEST(ConfigChecks, TokenKeyNeverShowsTheValue) {
  // "TOKEN_KEY_11" has 12 characters, yet the placeholder verdict is expected, not a length
  // failure, so the placeholder test comes first. A tab fails as a non-printable character.
  ExpectChecks("setting", "token_key",
               {
                   {"Tk-0123456x", ValueVerdict::kOk},
                   {nullptr, ValueVerdict::kMissing},
                   {"", ValueVerdict::kEmpty},
                   {"TOKEN_KEY_11", ValueVerdict::kPlaceholder, "TOKEN_KEY_11"},
                   {"Tk-012345x", ValueVerdict::kInvalid, "has 10 characters; it must be 11 ASCII characters"},
                   {"Tk-01234567x", ValueVerdict::kInvalid, "has 12 characters"},
                   {"Tk-0123\xC3\xA9xy", ValueVerdict::kInvalid, "holds characters outside printable ASCII"},
                   {"Tk-0123\t5xy", ValueVerdict::kInvalid, "holds characters outside printable ASCII"},
               });
  // The reason for a wrong key must never hold the key itself, so the report can be shown with the
  // key kept out.
  for (const char* key : {"Tk-012345x", "Tk-01234567x", "Tk-0123\xC3\xA9xy"}) {
    EXPECT_EQ(CheckTokenKey(key).why.find(key), std::string::npos) << key;
  }
}

TEST(ConfigChecks, ChannelSectionValues) {
  // Channel-section values: GAME_ID is a placeholder only as the whole value, so "GAME_ID_2"
  // passes.
  ExpectChecks("tarno_pc", "game_id",
               {{"101", ValueVerdict::kOk},
                {nullptr, ValueVerdict::kMissing},
                {"", ValueVerdict::kEmpty},
                {"GAME_ID", ValueVerdict::kPlaceholder, "GAME_ID"},
                {"GAME_ID_2", ValueVerdict::kOk}});
  // The channel key's placeholder is CHANNEL_NAME, and it is checked the same way in another
  // channel's section.
  ExpectChecks("feihuo_pc", "channel", {{"CHANNEL_NAME", ValueVerdict::kPlaceholder}, {"feihuo", ValueVerdict::kOk}});
  // A placeholder counts only for its own key.
  ExpectChecks("tarno_pc", "game_name", {{"GAME_ID", ValueVerdict::kOk}});
}

// Channel 0, Steam and the 360 channel need only the two [setting] keys. Tarno's list has all
// seven keys in the order shown, Feihuo's ends with its own section's package_id, and iQiyi's has
// seven.
TEST(ConfigChecks, TheKeysEachChannelNeeds) {
  // Writes each needed key as "section.key", so whole lists compare as strings.
  auto names = [](ChannelID channel) {
    std::vector<std::string> keys;
    for (const NeededKey& key : NeededKeys(channel)) keys.push_back(std::string(key.section) + "." + key.key);
    return keys;
  };
  const std::vector<std::string> setting = {"setting.api_url", "setting.token_key"};
  EXPECT_EQ(names(0), setting);
  EXPECT_EQ(names(SteamChannelID), setting);
  EXPECT_EQ(names(Game360PLUChannelID), setting);
  EXPECT_EQ(names(TarnoPcChannelID),
            (std::vector<std::string>{"setting.api_url", "setting.token_key", "tarno_pc.channel", "tarno_pc.game_id",
                                      "tarno_pc.game_name", "tarno_pc.pf_game_id", "tarno_pc.package_id"}));
  EXPECT_EQ(names(FeihuoPcChannelID).back(), "feihuo_pc.package_id");
  EXPECT_EQ(names(IqiyiPcChannelID).size(), 7u);
}
