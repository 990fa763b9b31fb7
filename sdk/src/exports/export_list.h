// Every export of libQoNet.dll, once, in the order of its export table.
//   QONET_EXPORT(name, family)        defined in sdk/src/exports/<family>_exports.cpp
//   QONET_EXPORT_ALIAS(alias, name)   a second name of the export `name`
// Each is declared in qonet.h with its pointer type <name>_FN. Made from this
// list: the .def file and the export table the PE check expects
// (cmake/export_list.py, which also checks where each export is defined), the
// check that each <name>_FN is the export's own type (export_types.cpp) and
// the game host's calls. The script reads the list as the preprocessor expands it.
// The cJSON functions are exported besides these, under cJSON's own names.
// Families: "wanka" is the VIP card, 大玩咖, whose privilege pages are DWK.
#pragma once

#define QONET_EXPORT_LIST(QONET_EXPORT, QONET_EXPORT_ALIAS)  \
  QONET_EXPORT(RegisterCallback, callback)                   \
  QONET_EXPORT(QO_INIT, init)                                \
  QONET_EXPORT(QO_LOGIN, login)                              \
  QONET_EXPORT(QO_UPLOAD_ROLE, role)                         \
  QONET_EXPORT(QO_REPORT_CHAT, chat)                         \
  QONET_EXPORT(QO_UIC_FILTER, chat)                          \
  QONET_EXPORT(QO_GET_WANKA_INFO, wanka)                     \
  QONET_EXPORT(QO_REPORT_WANKA, wanka)                       \
  QONET_EXPORT(QO_PAY, pay)                                  \
  QONET_EXPORT(QO_GET_CHANNEL, channel)                      \
  QONET_EXPORT(QO_GET_STEAM_TICKET, steam)                   \
  QONET_EXPORT(QO_STEAM_TICKET_RESPONSE, steam)              \
  QONET_EXPORT(QO_STEAM_OPEN_PAY, steam)                     \
  QONET_EXPORT_ALIAS(QO_GET_STEAMID, QO_STEAM_OPEN_PAY)      \
  QONET_EXPORT(QO_USER_BIND_PHONE, bind_phone)               \
  QONET_EXPORT(QO_USER_BIND_PHONE_STATUS, bind_phone)        \
  QONET_EXPORT(QO_ReportProcess, report_process)             \
  QONET_EXPORT(QO_EXIT, exit)                                \
  QONET_EXPORT(QO_OPENDWK_DLG, wanka)                        \
  QONET_EXPORT(QO_LAST_CAUSE, cause)
