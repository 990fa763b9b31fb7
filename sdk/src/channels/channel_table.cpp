#include "channels/channel_table.h"

namespace {

constexpr char kUrlParamsLine[] = "-----------url_params---------url_params";
constexpr char kModuleLine[] = "hModule  name:";

#define QONET_DEFAULT_LOGIN {"uid", {"user_id"}}, {"time", {"time"}}, {"sign", {"sign"}}

// Indexed by channel number; row 0 is the defaults for no channel.
constexpr ChannelRow kRows[] = {
    {0, "", {}, nullptr, nullptr, false, {QONET_DEFAULT_LOGIN}, ChannelStart::kNone, AfterLogin::kNothing,
     PayPresentation::kNone, {0, 0}, nullptr, nullptr, nullptr, false, ChannelRelease::kNothing},
    {QQGameChannelID, "QQGameChannelID", {"pfkey", "port", {}}, "id", nullptr, true, {}, ChannelStart::kHallExtraInfo,
     AfterLogin::kHallLoginCheck, PayPresentation::kHall, {0, 0}, nullptr, nullptr, nullptr, false,
     ChannelRelease::kStopLoginTimer},
    {Game360ChannelID, "Game360ChannelID", {"360GameContext", nullptr, {}}, nullptr, nullptr, false, {{"uid", {"user_id"}}, {"auth_key", {"auth_key"}}},
     ChannelStart::kHallExtraInfo, AfterLogin::kAuthenticate360, PayPresentation::kGame360, {0, 0}, nullptr, nullptr,
     nullptr, false, ChannelRelease::kLaunch360Game},
    {XLChannelID, "XLChannelID", {"xlData", nullptr, {}}, "userId", nullptr, false,
     {{"user_id", {"user_id", "userId"}}, {"auth_key", {"auth_key", "authKey"}}}, ChannelStart::kXunlei,
     AfterLogin::kXunleiHeartbeat, PayPresentation::kXunlei, {0, 0}, nullptr, nullptr, nullptr, false,
     ChannelRelease::kStopLoginTimer},
    {SteamChannelID, "SteamChannelID", {nullptr, nullptr, {"steam_pc", "[Steam]"}}, nullptr, nullptr, false, {{"ticket", {"ticket"}}}, ChannelStart::kNone,
     AfterLogin::kNothing, PayPresentation::kLogOnly, {0, 0}, nullptr, nullptr, kUrlParamsLine, false,
     ChannelRelease::kLauncherExitCommand},
    {ZhenGuChannelID, "ZhenGuChannelID", {"zhengu_pc", nullptr, {}}, "user_id", nullptr, false, {QONET_DEFAULT_LOGIN},
     ChannelStart::kCheckedFields, AfterLogin::kNothing, PayPresentation::kPopup, {800, 600}, kModuleLine,
     "-----------ZhenGuChannelID---------url_params", kUrlParamsLine, false, ChannelRelease::kNothing},
    {LianXiangChannelID, "LianXiangChannelID", {"lenovo_pc", nullptr, {}}, "user_id", nullptr, false, {QONET_DEFAULT_LOGIN},
     ChannelStart::kLaunchText, AfterLogin::kNothing, PayPresentation::kPopup, {800, 600}, kModuleLine,
     "-----------LianXiangChannelID---------url_params", kUrlParamsLine, false, ChannelRelease::kNothing},
    {Game360RgChannelID, "Game360RgChannelID", {"game360rg", nullptr, {}}, "user_id", nullptr, false, {QONET_DEFAULT_LOGIN},
     ChannelStart::kLaunchText, AfterLogin::kNothing, PayPresentation::kGame360Rg, {800, 600}, nullptr, nullptr,
     kUrlParamsLine, false, ChannelRelease::kStopLoginTimer},
    {SwjoyChannelID, "SwjoyChannelID", {"swjoy_pc", nullptr, {}}, nullptr, nullptr, false, {{"code", {"code"}}}, ChannelStart::kLaunchText,
     AfterLogin::kNothing, PayPresentation::kPopup, {800, 600}, kModuleLine, nullptr, kUrlParamsLine, false,
     ChannelRelease::kNothing},
    {Game360PLUChannelID, "Game360PLUChannelID", {}, nullptr, nullptr, false,
     {{"qid", {"qid"}}, {"time", {"time"}}, {"server_id", {"game360plu_server_id"}}, {"sign", {"sign"}}},
     ChannelStart::kNone, AfterLogin::kNothing, PayPresentation::kPopup, {800, 600}, kModuleLine,
     "-----------Game360PLUChannelID---------url_params", kUrlParamsLine, true, ChannelRelease::kReleaseGameEngine},
    {TarnoPcChannelID, "TarnoPcChannelID", {nullptr, nullptr, {"tarno_pc"}}, nullptr, "tarno_pc", false,
     {{"token", {"token"}}, {"source", {"source"}}, {"tcext", {"tcext"}}}, ChannelStart::kTarno, AfterLogin::kNothing,
     PayPresentation::kPopup, {800, 600}, kModuleLine, nullptr, kUrlParamsLine, false,
     ChannelRelease::kLauncherExitCommand},
    {IqiyiPcChannelID, "IqiyiPcChannelID", {"agent=iqiyi", nullptr, {}}, "user_id", "iqiyi_pc", false,
     {{"user_id", {"user_id"}},
      {"time", {"time"}},
      {"agent", {"agent"}},
      {"is_adult", {"is_adult"}},
      {"server_id", {"iqiyi_server_id"}},
      {"iqiyi_game_id", {"iqiyi_game_id"}},
      {"sign", {"sign"}}},
     ChannelStart::kIqiyi, AfterLogin::kNothing, PayPresentation::kIqiyi, {0, 0}, nullptr, nullptr, nullptr, false,
     ChannelRelease::kNothing},
    {FeihuoPcChannelID, "FeihuoPcChannelID", {nullptr, nullptr, {"feihuo_pc"}}, "uid", "feihuo_pc", false,
     {{"uid", {"uid"}}, {"token", {"token"}}, {"time", {"time"}}, {"channel_id", {"channel_id"}}, {"sign", {"sign"}}},
     ChannelStart::kFeihuo, AfterLogin::kNothing, PayPresentation::kPopup, {680, 600}, "Feihuo hModule name:",
     "FeihuoPcChannelID pay url_params", "FeihuoPcChannelID pay url:", false, ChannelRelease::kNothing},
    {Game45yxPcChannelID, "Game45yxPcChannelID", {"game45yxpc", nullptr, {}}, "uid", nullptr, false,
     {{"uid", {"uid"}},
      {"time", {"time"}},
      {"sign", {"sign"}},
      {"gid", {"gid"}},
      {"adult", {"adult"}},
      {"cp_uid", {"cp_uid"}},
      {"cp_appid", {"cp_appid"}},
      {"cp_exts", {"cp_exts"}}},
     ChannelStart::kLaunchText, AfterLogin::kNothing, PayPresentation::kPopup, {660, 450}, nullptr,
     "Game45yxPcChannelID pay url_params", "Game45yxPcChannelID pay url:", false, ChannelRelease::kNothing},
    {Game9houPcChannelID, "Game9houPcChannelID", {"game9houpc", nullptr, {}}, "uid", nullptr, false,
     {{"uid", {"uid"}},
      {"gid", {"gid"}},
      {"sid", {"sid"}},
      {"fcm", {"fcm"}},
      {"time", {"time"}},
      {"sign", {"sign"}},
      {"level", {"level"}},
      {"client", {"client"}}},
     ChannelStart::kLaunchText, AfterLogin::kNothing, PayPresentation::kPopup, {761, 490}, nullptr,
     "Game9houPcChannelID pay url_params", "Game9houPcChannelID pay url:", false, ChannelRelease::kNothing},
    {Gameku25PcChannelID, "Gameku25PcChannelID", {"ku25_pc", nullptr, {}}, "uid", nullptr, false,
     {{"token", {"token"}},
      {"server_id", {"ku25_server_id"}},
      {"uid", {"uid"}},
      {"pid", {"pid"}},
      {"sign", {"sign"}},
      {"other", {"other"}}},
     ChannelStart::kKu25ServerId, AfterLogin::kNothing, PayPresentation::kPopup, {600, 460}, nullptr,
     "Gameku25PcChannelID pay url_params", "Gameku25PcChannelID pay url:", false, ChannelRelease::kNothing},
};

#undef QONET_DEFAULT_LOGIN

constexpr bool RowsInNumberOrder() {
  for (size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
    if (kRows[i].id != static_cast<ChannelID>(i)) return false;
  }
  return true;
}
static_assert(RowsInNumberOrder(), "a channel's row sits at its number");

}  // namespace

const ChannelRow& ChannelRowFor(ChannelID channel) {
  if (channel <= 0 || static_cast<size_t>(channel) >= sizeof kRows / sizeof kRows[0]) return kRows[0];
  return kRows[channel];
}
