/*
 * Holds the channel table and the lookups over it. kRows is indexed by channel number, which a
 * compile-time check enforces, so ChannelRowFor is a bounds check plus an array index, with row 0
 * answering for unknown numbers. The two precedence lists fix the order in which channel_rules
 * tries the selecting words. The remaining functions derive data from all rows: the VIP level from
 * the first driver that can supply one, the folded set of proof keys, and a reset of every driver
 * for tests.
 */
#include "channels/channel_table.h"

#include <algorithm>
#include <cctype>

#include "channels/feihuo.h"
#include "channels/game360.h"
#include "channels/game_engine.h"
#include "channels/hall.h"
#include "channels/iqiyi.h"
#include "channels/tarno.h"
#include "channels/xunlei.h"
#include "channels/zhengu.h"

namespace {

// Shared by the rows whose pay log line uses the common URL label.
constexpr char kUrlParamsLine[] = "-----------url_params---------url_params";
// Shared label placed before the popup library's path in several rows' pay logs.
constexpr char kModuleLine[] = "hModule  name:";

// A login member that proves the player's identity to the platform.
constexpr bool kProof = true;

// The uid, time and sign members, taken from user_id, time and sign, with sign marked as proof.
// Used by row 0 and by the ZhenGu, LianXiang and Game360Rg rows.
#define QONET_DEFAULT_LOGIN {"uid", {"user_id"}}, {"time", {"time"}}, {"sign", {"sign"}, kProof}

// Indexed by channel number; row 0 is the defaults for no channel. A column a
// row leaves out is empty (nullptr, false, {0, 0}).
constexpr ChannelRow kRows[] = {
    {.id = 0, .name = "", .loginMembers = {QONET_DEFAULT_LOGIN}},
    {.id = QQGameChannelID,
     .name = "QQGameChannelID",
     .words = {"pfkey", "port", {}},
     .userIdKey = "id",
     .hallLoginData = true,
     .hallOrderExt = true,
     .exitStopsLoginCheck = true,
     .driver = &kHallDriver},
    {.id = Game360ChannelID,
     .name = "Game360ChannelID",
     .words = {"360GameContext", nullptr, {}},
     .loginMembers = {{"uid", {"user_id"}}, {"auth_key", {"auth_key"}, kProof}},
     .driver = &kGame360Driver},
    {.id = XLChannelID,
     .name = "XLChannelID",
     .words = {"xlData", nullptr, {}},
     .userIdKey = "userId",
     .loginMembers = {{"user_id", {"user_id", "userId"}}, {"auth_key", {"auth_key", "authKey"}, kProof}},
     .exitStopsLoginCheck = true,
     .driver = &kXunleiDriver},
    {.id = SteamChannelID,
     .name = "SteamChannelID",
     .words = {nullptr, nullptr, {"steam_pc", "[Steam]"}},
     .loginMembers = {{"ticket", {"ticket"}, kProof}},
     .payUrlLabel = kUrlParamsLine,
     .driver = &kSteamDriver},
    {.id = ZhenGuChannelID,
     .name = "ZhenGuChannelID",
     .words = {"zhengu_pc", nullptr, {}},
     .userIdKey = "user_id",
     .loginMembers = {QONET_DEFAULT_LOGIN},
     .popupSize = {800, 600},
     .payModuleLabel = kModuleLine,
     .payBanner = "-----------ZhenGuChannelID---------url_params",
     .payUrlLabel = kUrlParamsLine,
     .driver = &kZhenguDriver},
    {.id = LianXiangChannelID,
     .name = "LianXiangChannelID",
     .words = {"lenovo_pc", nullptr, {}},
     .userIdKey = "user_id",
     .launchTextIsData = true,
     .loginMembers = {QONET_DEFAULT_LOGIN},
     .popupSize = {800, 600},
     .payModuleLabel = kModuleLine,
     .payBanner = "-----------LianXiangChannelID---------url_params",
     .payUrlLabel = kUrlParamsLine},
    {.id = Game360RgChannelID,
     .name = "Game360RgChannelID",
     .words = {"game360rg", nullptr, {}},
     .userIdKey = "user_id",
     .launchTextIsData = true,
     .loginMembers = {QONET_DEFAULT_LOGIN},
     .popupSize = {800, 600},
     .payUrlLabel = kUrlParamsLine,
     .exitStopsLoginCheck = true,
     .driver = &kGame360RgDriver},
    {.id = SwjoyChannelID,
     .name = "SwjoyChannelID",
     .words = {"swjoy_pc", nullptr, {}},
     .launchTextIsData = true,
     .loginMembers = {{"code", {"code"}, kProof}},
     .popupSize = {800, 600},
     .payModuleLabel = kModuleLine,
     .payUrlLabel = kUrlParamsLine},
    {.id = Game360PLUChannelID,
     .name = "Game360PLUChannelID",
     .loginMembers = {{"qid", {"qid"}}, {"time", {"time"}}, {"server_id", {"game360plu_server_id"}}, {"sign", {"sign"}, kProof}},
     .popupSize = {800, 600},
     .payModuleLabel = kModuleLine,
     .payBanner = "-----------Game360PLUChannelID---------url_params",
     .payUrlLabel = kUrlParamsLine,
     .microClientChid = true,
     .driver = &kGameEngineDriver},
    {.id = TarnoPcChannelID,
     .name = "TarnoPcChannelID",
     .words = {nullptr, nullptr, {"tarno_pc"}},
     .configSection = "tarno_pc",
     .loginMembers = {{"token", {"token"}, kProof}, {"source", {"source"}}, {"tcext", {"tcext"}, kProof}},
     .popupSize = {800, 600},
     .payModuleLabel = kModuleLine,
     .payUrlLabel = kUrlParamsLine,
     .driver = &kTarnoDriver},
    {.id = IqiyiPcChannelID,
     .name = "IqiyiPcChannelID",
     .words = {"agent=iqiyi", nullptr, {}},
     .userIdKey = "user_id",
     .configSection = "iqiyi_pc",
     .loginMembers = {{"user_id", {"user_id"}},
                      {"time", {"time"}},
                      {"agent", {"agent"}},
                      {"is_adult", {"is_adult"}},
                      {"server_id", {"iqiyi_server_id"}},
                      {"iqiyi_game_id", {"iqiyi_game_id"}},
                      {"sign", {"sign"}, kProof}},
     .driver = &kIqiyiDriver},
    {.id = FeihuoPcChannelID,
     .name = "FeihuoPcChannelID",
     .words = {nullptr, nullptr, {"feihuo_pc"}},
     .userIdKey = "uid",
     .configSection = "feihuo_pc",
     .loginMembers = {{"uid", {"uid"}},
                      {"token", {"token"}, kProof},
                      {"time", {"time"}},
                      {"channel_id", {"channel_id"}},
                      {"sign", {"sign"}, kProof}},
     .popupSize = {680, 600},
     .payModuleLabel = "Feihuo hModule name:",
     .payBanner = "FeihuoPcChannelID pay url_params",
     .payUrlLabel = "FeihuoPcChannelID pay url:",
     .driver = &kFeihuoDriver},
    {.id = Game45yxPcChannelID,
     .name = "Game45yxPcChannelID",
     .words = {"game45yxpc", nullptr, {}},
     .userIdKey = "uid",
     .launchTextIsData = true,
     .loginMembers = {{"uid", {"uid"}},
                      {"time", {"time"}},
                      {"sign", {"sign"}, kProof},
                      {"gid", {"gid"}},
                      {"adult", {"adult"}},
                      {"cp_uid", {"cp_uid"}},
                      {"cp_appid", {"cp_appid"}},
                      {"cp_exts", {"cp_exts"}}},
     .popupSize = {660, 450},
     .payBanner = "Game45yxPcChannelID pay url_params",
     .payUrlLabel = "Game45yxPcChannelID pay url:"},
    {.id = Game9houPcChannelID,
     .name = "Game9houPcChannelID",
     .words = {"game9houpc", nullptr, {}},
     .userIdKey = "uid",
     .launchTextIsData = true,
     .loginMembers = {{"uid", {"uid"}},
                      {"gid", {"gid"}},
                      {"sid", {"sid"}},
                      {"fcm", {"fcm"}},
                      {"time", {"time"}},
                      {"sign", {"sign"}, kProof},
                      {"level", {"level"}},
                      {"client", {"client"}}},
     .popupSize = {761, 490},
     .payBanner = "Game9houPcChannelID pay url_params",
     .payUrlLabel = "Game9houPcChannelID pay url:"},
    {.id = Gameku25PcChannelID,
     .name = "Gameku25PcChannelID",
     .words = {"ku25_pc", nullptr, {}},
     .userIdKey = "uid",
     .launchTextIsData = true,
     .launchServerIdKey = "ku25_server_id=",
     .loginMembers = {{"token", {"token"}, kProof},
                      {"server_id", {"ku25_server_id"}},
                      {"uid", {"uid"}},
                      {"pid", {"pid"}},
                      {"sign", {"sign"}, kProof},
                      {"other", {"other"}}},
     .popupSize = {600, 460},
     .payBanner = "Gameku25PcChannelID pay url_params",
     .payUrlLabel = "Gameku25PcChannelID pay url:"},
};

#undef QONET_DEFAULT_LOGIN

// True only when each row's id equals its index. ChannelRowFor indexes kRows by number, so a row
// out of place would hand one channel another's settings.
constexpr bool RowsInNumberOrder() {
  for (size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
    if (kRows[i].id != static_cast<ChannelID>(i)) return false;
  }
  return true;
}
// Adding or reordering a row without matching its number fails the build here.
static_assert(RowsInNumberOrder(), "a channel's row sits at its number");

// Steam, Tarno and Feihuo are absent because they have only settings-file words. Game360PLU has no
// selecting words and is in neither list, so the text rules never pick it.
constexpr ChannelID kLaunchTextOrder[] = {
    Game360ChannelID,   QQGameChannelID,     XLChannelID,         ZhenGuChannelID,
    LianXiangChannelID, Game360RgChannelID,  SwjoyChannelID,      IqiyiPcChannelID,
    Game45yxPcChannelID, Game9houPcChannelID, Gameku25PcChannelID,
};

// Steam is tried first; its words are steam_pc and [Steam].
constexpr ChannelID kConfigTextOrder[] = {SteamChannelID, FeihuoPcChannelID, TarnoPcChannelID};

// A default-constructed driver, returned by reference for rows that name none.
constexpr ChannelDriver kNoDriver{};

}  // namespace

const ChannelRow& ChannelRowFor(ChannelID channel) {
  // Negative, zero and too-large numbers all give row 0; with the sixteen rows here, that includes
  // -1 and 16.
  if (channel <= 0 || static_cast<size_t>(channel) >= sizeof kRows / sizeof kRows[0]) return kRows[0];
  return kRows[channel];
}

const ChannelDriver& DriverOf(const ChannelRow& row) { return row.driver != nullptr ? *row.driver : kNoDriver; }

// Returns nullptr for row 0 and for rows without the column, such as Game360 and Steam.
const char* UserIdKeyFor(ChannelID channel) { return ChannelRowFor(channel).userIdKey; }

// Only the Tarno, Iqiyi and Feihuo rows set it.
const char* ChannelSectionName(ChannelID channel) { return ChannelRowFor(channel).configSection; }

// Views of static arrays, valid for the whole program.
std::span<const ChannelID> LaunchTextOrder() { return kLaunchTextOrder; }

std::span<const ChannelID> ConfigTextOrder() { return kConfigTextOrder; }

std::string GameDataVipLevel() {
  for (const ChannelRow& row : kRows) {
    // Rows are tried in number order, and the first driver with a vipLevel step answers, whatever
    // channel is active. With none, the result is empty.
    if (row.driver != nullptr && row.driver->vipLevel != nullptr) return row.driver->vipLevel();
  }
  return {};
}

const std::vector<std::string_view>& ProofOfIdentityKeys() {
  // Built once, on the first call, from the constant table; later calls return the same vector.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> found;
    auto add = [&found](const char* name) {
      std::string folded(name);
      // Each character is cast to unsigned char first, since std::tolower on a negative char is
      // undefined.
      for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Folding before the duplicate test makes sign from many rows appear once. The Xunlei row's
      // auth_key and authKey still give two entries, auth_key and authkey.
      if (std::find(found.begin(), found.end(), folded) == found.end()) found.push_back(std::move(folded));
    };
    for (const ChannelRow& row : kRows) {
      for (const LoginMember& member : row.loginMembers) {
        // A row's members end at the first nameless one, which is where the zero-filled tail of
        // loginMembers begins.
        if (member.name == nullptr) break;
        if (!member.proof) continue;
        add(member.name);
        // Single-source members leave the second slot null, and it is skipped.
        for (const char* source : member.sources) {
          if (source != nullptr) add(source);
        }
      }
    }
    return found;
  }();
  // The views point into names, a static built just above and never changed, so they stay valid
  // for the program's life.
  static const std::vector<std::string_view> keys(names.begin(), names.end());
  return keys;
}

void ResetChannelsForTest() {
  for (const ChannelRow& row : kRows) {
    // Rows without a driver, or whose driver has no reset step, are passed over.
    if (row.driver != nullptr && row.driver->resetForTest != nullptr) row.driver->resetForTest();
  }
}
