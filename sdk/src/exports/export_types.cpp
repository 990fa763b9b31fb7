// Games that bind the exports with GetProcAddress use the pointer types of
// qonet.h: each <name>_FN must be exactly its export's own type, and an alias
// the type of the export it names.
#include <type_traits>

#include "exports/export_list.h"
#include "qonet.h"

#define QONET_CHECK_EXPORT_TYPE(name, family) \
  static_assert(std::is_same_v<decltype(&name), name##_FN>, #name "_FN is not the type of " #name);
#define QONET_CHECK_ALIAS_TYPE(alias, name)                                                            \
  static_assert(std::is_same_v<decltype(&alias), decltype(&name)>, #alias " is declared unlike " #name); \
  static_assert(std::is_same_v<decltype(&alias), alias##_FN>, #alias "_FN is not the type of " #alias);
QONET_EXPORT_LIST(QONET_CHECK_EXPORT_TYPE, QONET_CHECK_ALIAS_TYPE)
